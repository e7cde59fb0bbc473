import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The advanced search panel. It starts from the given filters once, when it is made (the
// page makes it anew at every opening), and hands new filters to `submitted`.
Rectangle {
    id: panel
    objectName: "searchAdvancedPanel"

    property var filters: SearchRules.defaultFilters()
    signal submitted(var filters)

    // _SearchAdvancedPanelState
    property int typeKey: 0
    property int genreId: 0
    property int imdb: 0
    property string orderBy: "date"
    property int country: 0
    property int language: 0
    property int ageRateId: -1
    property bool isDubbed: false
    property int yearFrom: 0
    property int yearTo: 0

    // Recomputed whenever TempDb's lists change.
    readonly property var genreOptions: SearchRules.genreEntries(TempDb.genres)
    readonly property var countryOptions: SearchRules.taxonomyEntries(TempDb.countries)
    readonly property var languageOptions: SearchRules.taxonomyEntries(TempDb.languages)
    readonly property var ageRateOptions: SearchRules.ageRateEntries(TempDb.ageRates)
    readonly property var yearOptions: SearchRules.yearEntries()

    width: 736
    implicitHeight: column.implicitHeight + 48
    radius: 16
    color: Theme.filterMenuColor
    border.width: 1
    border.color: Theme.line08Color

    Component.onCompleted: {
        const start = SearchRules.panelValues(panel.filters)
        panel.typeKey = start.typeKey
        panel.genreId = start.genreId
        panel.imdb = start.imdb
        panel.orderBy = start.orderBy
        panel.country = start.country
        panel.language = start.language
        panel.ageRateId = start.ageRateId
        panel.isDubbed = start.isDubbed
        panel.yearFrom = start.yearFrom
        panel.yearTo = start.yearTo
        actorField.text = start.actor
        directorField.text = start.director
    }

    function submit() {
        panel.submitted(SearchRules.panelFilters({
            typeKey: panel.typeKey, genreId: panel.genreId, imdb: panel.imdb, orderBy: panel.orderBy,
            country: panel.country, language: panel.language, ageRateId: panel.ageRateId,
            isDubbed: panel.isDubbed, yearFrom: panel.yearFrom, yearTo: panel.yearTo,
            actor: actorField.text, director: directorField.text
        }))
    }

    // Clicks on the panel stay on it (the layer behind closes the panel).
    MouseArea {
        anchors.fill: parent
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14

        Text {
            objectName: "panelTitle"
            text: "جست و جوی پیشرفته"
            color: Theme.desktopInkColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subtitleLarge
            font.weight: Font.Bold
        }

        // Rows read right to left: the mirrored layout puts the first control on the right.
        GridLayout {
            Layout.fillWidth: true
            columns: 3
            columnSpacing: 12
            rowSpacing: 12

            FilterSelect {
                objectName: "genreSelect"
                caption: "ژانر فیلم ها"
                options: panel.genreOptions
                value: panel.genreId
                onChosen: v => panel.genreId = v
            }
            FilterSelect {
                objectName: "ageRateSelect"
                caption: "رده سنی"
                options: panel.ageRateOptions
                value: panel.ageRateId
                onChosen: v => panel.ageRateId = v
            }
            FilterSelect {
                objectName: "typeSelect"
                caption: "نوع عنوان"
                options: SearchRules.typeEntries()
                value: panel.typeKey
                onChosen: v => panel.typeKey = v
            }

            FilterSelect {
                objectName: "imdbSelect"
                caption: "امتیاز IMDb"
                options: SearchRules.imdbEntries()
                fallback: SearchRules.allScoresLabel
                value: panel.imdb
                onChosen: v => panel.imdb = v
            }
            FilterSelect {
                objectName: "languageSelect"
                caption: "زبان ها"
                options: panel.languageOptions
                value: panel.language
                onChosen: v => panel.language = v
            }
            FilterSelect {
                objectName: "countrySelect"
                caption: "کشور ها"
                options: panel.countryOptions
                value: panel.country
                onChosen: v => panel.country = v
            }

            FilterTextField {
                id: directorField
                objectName: "directorField"
                placeholderText: "نام کارگردان"
            }
            FilterTextField {
                id: actorField
                objectName: "actorField"
                placeholderText: "نام بازیگر"
            }
            FilterSelect {
                objectName: "sortSelect"
                caption: "مرتب سازی نتایج"
                options: SearchRules.sortEntries()
                fallback: SearchRules.sortLabel("date")
                value: panel.orderBy
                onChosen: v => panel.orderBy = v
            }

            FilterSelect {
                objectName: "yearFromSelect"
                caption: "از سال"
                options: panel.yearOptions
                value: panel.yearFrom
                onChosen: v => panel.yearFrom = v
            }
            FilterSelect {
                objectName: "yearToSelect"
                caption: "تا سال"
                options: panel.yearOptions
                value: panel.yearTo
                onChosen: v => panel.yearTo = v
            }
            DubbedToggle {
                objectName: "dubbedToggle"
                on: panel.isDubbed
                onFlipped: panel.isDubbed = !panel.isDubbed
            }
        }

        AbstractButton {
            id: submitButton
            objectName: "panelSubmit"
            Layout.fillWidth: true
            Layout.topMargin: 6
            implicitHeight: 48
            focusPolicy: Qt.NoFocus
            onClicked: panel.submit()

            HoverHandler { cursorShape: Qt.PointingHandCursor }

            background: Rectangle {
                radius: 12
                color: Theme.blueColor
                opacity: submitButton.pressed ? 0.8 : 1
            }

            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 8

                    SvgIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        source: "qrc:/qt/qml/Velmora/assets/img/search_magnifer.svg"
                        color: "white"
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "جست و جوی پیشرفته"
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.labelLarge
                        font.weight: Font.Bold
                    }
                }
            }
        }
    }

    // _FilterSelect: the caption muted at the start, the current label at the end; a click
    // opens or closes its menu.
    component FilterSelect: AbstractButton {
        id: select
        property string caption
        property var options: []
        property var value
        property string fallback: SearchRules.allLabel
        readonly property string valueLabel: SearchRules.labelOf(options, value, fallback)
        readonly property bool menuOpen: menu.opened
        signal chosen(var value)

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 48
        focusPolicy: Qt.NoFocus
        // Room for the longest caption beside the longest sort label in a third of the panel.
        leftPadding: 12
        rightPadding: 12
        onClicked: menu.opened ? menu.close() : menu.open()

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: 12
            color: Theme.filterFieldColor
            border.width: 1
            border.color: select.menuOpen ? Theme.blueColor : Theme.line08Color
        }

        // The caption keeps its whole width; a long value gives way and is cut at its end.
        contentItem: RowLayout {
            spacing: 6

            Text {
                objectName: "selectCaption"
                Layout.minimumWidth: implicitWidth
                text: select.caption
                color: Theme.text55Color
                font.family: Theme.fontFamily
                font.pixelSize: Theme.label
            }

            Text {
                objectName: "selectValue"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                // Beside the chevron, on the left.
                LayoutMirroring.enabled: false
                horizontalAlignment: Text.AlignLeft
                // In an isolate, so a label without letters ("+18") keeps its order.
                text: Bidi.ltr(select.valueLabel)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
                font.weight: Font.DemiBold
            }

            SvgIcon {
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
                color: Theme.text60Color
                rotation: select.menuOpen ? 180 : 0
            }
        }

        Popup {
            id: menu
            objectName: "selectMenu"
            parent: select
            y: select.height + 4
            width: Math.min(select.width, 280)
            height: Math.min(list.contentHeight + 16, 260)
            padding: 0
            topPadding: 8
            bottomPadding: 8
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

            background: Rectangle {
                radius: 12
                color: Theme.filterMenuColor
                border.width: 1
                border.color: Theme.line08Color
            }

            contentItem: ListView {
                id: list
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: select.options
                ScrollIndicator.vertical: ScrollIndicator {}

                delegate: AbstractButton {
                    id: option
                    objectName: "selectOption"
                    required property var modelData
                    width: ListView.view.width
                    height: 38
                    focusPolicy: Qt.NoFocus
                    leftPadding: 14
                    rightPadding: 14
                    onClicked: {
                        menu.close()
                        select.chosen(option.modelData.value)
                    }

                    HoverHandler { cursorShape: Qt.PointingHandCursor }

                    background: Rectangle {
                        color: "white"
                        opacity: option.pressed ? 0.1 : (option.hovered ? 0.05 : 0)
                    }

                    contentItem: Text {
                        text: option.modelData.label
                        textFormat: Text.PlainText
                        LayoutMirroring.enabled: false
                        horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMedium
                    }
                }
            }
        }
    }

    // _FilterTextField: the caption as its hint; read only at submit.
    component FilterTextField: VelmoraTextField {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 48
        leftPadding: 14
        rightPadding: 14
        LayoutMirroring.enabled: false
        placeholderTextColor: Theme.text55Color
        selectByMouse: true

        background: Rectangle {
            radius: 12
            color: Theme.filterFieldColor
            border.width: 1
            border.color: parent.activeFocus ? Theme.blueColor : Theme.line08Color
        }
    }

    // _DubbedToggle: a switch with its label; a click on either flips it.
    component DubbedToggle: AbstractButton {
        id: toggle
        property bool on: false
        signal flipped()

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 48
        focusPolicy: Qt.NoFocus
        leftPadding: 14
        rightPadding: 14
        onClicked: toggle.flipped()

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: 12
            color: Theme.filterFieldColor
            border.width: 1
            border.color: Theme.line08Color
        }

        contentItem: RowLayout {
            spacing: 10

            Text {
                Layout.fillWidth: true
                text: "فقط دوبله"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
            }

            // The switch's knob runs left to right whatever the direction.
            Rectangle {
                objectName: "dubbedSwitch"
                LayoutMirroring.enabled: false
                Layout.preferredWidth: 40
                Layout.preferredHeight: 22
                radius: 11
                color: toggle.on ? Theme.blueColor : Theme.fill18Color

                Rectangle {
                    width: 16
                    height: 16
                    radius: 8
                    y: 3
                    x: toggle.on ? parent.width - width - 3 : 3
                    color: "white"
                    Behavior on x { NumberAnimation { duration: 120 } }
                }
            }
        }
    }
}
