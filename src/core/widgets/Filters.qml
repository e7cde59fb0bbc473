import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The filter bar above an archive grid: the type chips, then the genre, sort and score
// fields. It holds no filter state: the page passes the current values in and gets every
// choice back through the four signals, also when the chosen value is the current one.
// A type is an int here: -1 for every type, else the PostType value.
ColumnLayout {
    id: bar
    objectName: "filters"

    property int genreId: 0
    property int imdb: 0
    property string orderBy: ""
    property int type: -1
    property bool genreEnabled: true

    signal genreChosen(int genreId)
    signal sortChosen(string orderBy)
    signal imdbChosen(int imdb)
    signal typeChosen(int type)

    readonly property var _genreEntries: FilterLabels.genreEntries(TempDb.genres)
    readonly property string _genreLabel: FilterLabels.genreLabel(bar.genreId, TempDb.genres)

    spacing: 12

    RowLayout {
        objectName: "typeChips"
        Layout.fillWidth: true
        spacing: 8

        Repeater {
            model: FilterLabels.typeChips()

            TypeChip {
                required property var modelData
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: modelData.label
                selected: bar.type === modelData.type
                onClicked: bar.typeChosen(modelData.type)
            }
        }
    }

    RowLayout {
        objectName: "filterFields"
        Layout.fillWidth: true
        spacing: 12

        FilterDropdown {
            objectName: "genreField"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            title: FilterLabels.genreTitle
            valueLabel: bar._genreLabel
            entries: bar._genreEntries
            enabled: bar.genreEnabled
            onChosen: value => bar.genreChosen(value)
        }

        FilterDropdown {
            objectName: "sortField"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            title: FilterLabels.sortTitle
            valueLabel: FilterLabels.sortLabel(bar.orderBy)
            entries: FilterLabels.sortEntries()
            onChosen: value => bar.sortChosen(value)
        }

        FilterDropdown {
            objectName: "scoreField"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            title: FilterLabels.scoreTitle
            valueLabel: FilterLabels.scoreLabel(bar.imdb)
            entries: FilterLabels.scoreEntries()
            onChosen: value => bar.imdbChosen(value)
        }
    }

    component TypeChip: AbstractButton {
        id: chip
        objectName: "typeChip"
        property string label
        property bool selected: false

        focusPolicy: Qt.NoFocus
        topPadding: 10
        bottomPadding: 10
        leftPadding: 8
        rightPadding: 8

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: 12
            color: chip.selected ? Theme.blueColor : Theme.fill06Color
            border.width: 1
            border.color: chip.selected ? Theme.blueColor : Theme.line09Color

            // The press response.
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "white"
                opacity: chip.pressed ? 0.12 : (chip.hovered ? 0.04 : 0)
                Behavior on opacity { NumberAnimation { duration: 120 } }
            }
        }

        contentItem: Text {
            objectName: "typeChipLabel"
            text: chip.label
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            color: chip.selected ? "white" : Theme.text75Color
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
            font.weight: Font.DemiBold
        }
    }

    component FilterDropdown: AbstractButton {
        id: field
        property string title
        property string valueLabel
        // [{label, value}]: each entry a _FilterItem of the menu.
        property var entries: []
        readonly property bool menuOpen: popup.opened

        signal chosen(var value)

        focusPolicy: Qt.NoFocus
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12

        // The menu closes itself on a press anywhere but on this field, so a tap on the
        // open field closes it here rather than being closed and reopened.
        onClicked: popup.opened ? popup.close() : popup.open()

        HoverHandler {
            enabled: field.enabled
            cursorShape: Qt.PointingHandCursor
        }

        background: Rectangle {
            radius: 16
            color: Theme.filterFieldColor
            border.width: 1
            border.color: Theme.line06Color
        }

        contentItem: RowLayout {
            spacing: 0

            Text {
                objectName: "fieldTitle"
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.minimumWidth: 0
                text: field.title
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.text60Color
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
            }

            Item { Layout.preferredWidth: 8 }

            Text {
                id: valueText
                objectName: "fieldValue"
                Layout.preferredWidth: implicitWidth
                Layout.minimumWidth: 0
                Layout.fillWidth: false
                Layout.maximumWidth: implicitWidth
                text: field.valueLabel
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
                font.weight: Font.DemiBold
            }

            Item {
                Layout.preferredWidth: 4
                visible: field.enabled
            }

            SvgIcon {
                objectName: "fieldArrow"
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                visible: field.enabled
                source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
                color: Theme.text60Color
                rotation: popup.opened ? 180 : 0
            }
        }

        Popup {
            id: popup
            objectName: "filterMenu"
            parent: field
            y: field.height
            width: field.width
            height: Math.min(list.contentHeight + 16, 260)
            padding: 0
            topPadding: 8
            bottomPadding: 8
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

            background: Rectangle {
                radius: 12
                color: Theme.filterMenuColor
            }

            contentItem: ListView {
                id: list
                objectName: "filterMenuList"
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: field.entries
                ScrollIndicator.vertical: ScrollIndicator {}

                delegate: AbstractButton {
                    id: entry
                    objectName: "filterItem"
                    required property var modelData
                    width: ListView.view.width
                    height: 40
                    focusPolicy: Qt.NoFocus
                    padding: 0
                    leftPadding: 16
                    rightPadding: 16

                    HoverHandler { cursorShape: Qt.PointingHandCursor }

                    // The menu closes first; the choice runs after, also for the current value.
                    onClicked: {
                        popup.close()
                        field.chosen(entry.modelData.value)
                    }

                    background: Rectangle {
                        color: "white"
                        opacity: entry.pressed ? 0.1 : (entry.hovered ? 0.05 : 0)
                    }

                    contentItem: Text {
                        objectName: "filterItemLabel"
                        text: entry.modelData.label
                        textFormat: Text.PlainText
                        // The physical right, whatever the layout direction.
                        LayoutMirroring.enabled: false
                        horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMedium
                    }
                }
            }
        }
    }
}
