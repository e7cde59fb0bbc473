import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Velmora

// "انتخاب قسمت": the seasons, their versions and the episodes, with the season, quality and
// language filters. show() starts from what plays now; a chosen episode closes the dialog
// and goes to the page.
Popup {
    id: dialog
    objectName: "playerSeasonsAlert"
    property PlayerScreenState page: null
    // What the blurred backdrop shows: the player page under the dialog.
    property Item backdrop: null

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    dim: false
    padding: 0
    // Takes the keys while open: Escape closes the sheet on top first (its own), then the
    // dialog (the card's handler), never both at once.
    focus: true
    // Escape reaches its own handler, past the window's filter for popups.
    readonly property bool handlesEscape: true
    closePolicy: Popup.NoAutoClose
    background: Item {}

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 } }

    PlayerSeasonsModel {
        id: seasonsModel
        onEpisodeSelected: (season, episode, type) => {
            const target = dialog.page
            dialog.close()
            if (target)
                target.onEpisodeSelected(season, episode, type)
        }
    }

    function show(state) {
        dialog.page = state
        seasonsModel.resetFrom(state)
        dialog.open()
    }

    // Escape's step: the sheet when it is open, else the dialog.
    function closeTopmost() {
        if (sheet.visible)
            sheet.close()
        else
            dialog.close()
    }

    component CircleButton: Rectangle {
        id: circle
        property string icon
        property real iconRotation: 0
        property real iconSize: 20
        signal clicked()
        implicitWidth: 44
        implicitHeight: 44
        radius: width / 2
        color: circleArea.containsMouse ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(1, 1, 1, 0.07)
        SvgIcon {
            anchors.centerIn: parent
            width: circle.iconSize
            height: circle.iconSize
            rotation: circle.iconRotation
            source: "qrc:/qt/qml/Velmora/assets/img/" + circle.icon
        }
        MouseArea {
            id: circleArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: circle.clicked()
        }
    }

    component FilterPill: Rectangle {
        id: pill
        property string label
        signal clicked()
        implicitHeight: 48
        implicitWidth: pillRow.implicitWidth + 32
        radius: 24
        color: Qt.rgba(1, 1, 1, 0.07)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
        RowLayout {
            id: pillRow
            anchors.centerIn: parent
            spacing: 8
            Text {
                text: pill.label
                textFormat: Text.PlainText
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
            SvgIcon {
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: pill.clicked()
        }
    }

    component LabeledToggle: Item {
        id: toggle
        property string label
        property bool checked: false
        signal flipped()
        implicitWidth: toggleRow.implicitWidth
        implicitHeight: 48
        RowLayout {
            id: toggleRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            // The mini switch: 42 × 24, blue when on, the knob at the right when on.
            Rectangle {
                objectName: "miniSwitch"
                Layout.preferredWidth: 42
                Layout.preferredHeight: 24
                radius: 12
                color: toggle.checked ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.18)
                LayoutMirroring.enabled: false
                Rectangle {
                    width: 18
                    height: 18
                    radius: 9
                    y: 3
                    x: toggle.checked ? parent.width - width - 3 : 3
                    color: "white"
                    Behavior on x { NumberAnimation { duration: 180 } }
                }
            }
            Text {
                text: toggle.label
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: toggle.flipped()
        }
    }

    component EpisodePlayButton: Rectangle {
        id: cell
        property string label
        property bool current: false
        property bool watched: false
        signal clicked()
        objectName: "episodeCell"
        implicitHeight: 56
        radius: 14
        color: current ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.09)
        border.width: 1
        border.color: current ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.48)
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 6
            SvgIcon {
                objectName: "watchedMark"
                visible: cell.watched
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                source: "qrc:/qt/qml/Velmora/assets/img/baseline_visibility_24.svg"
                color: cell.current ? "white" : Theme.blueColor
            }
            Text {
                Layout.fillWidth: true
                text: cell.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
                color: cell.current ? "white" : Qt.rgba(1, 1, 1, 0.75)
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.bold: true
            }
            SvgIcon {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                source: "qrc:/qt/qml/Velmora/assets/img/player/player_play_duotone.svg"
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: cell.clicked()
        }
    }

    // The bottom-sheet menu of the two pills.
    Popup {
        id: sheet
        objectName: "seasonsSheet"
        property var labels: []
        property var answer: null
        parent: Overlay.overlay
        modal: true
        focus: true
        width: Math.min(parent ? parent.width : 0, 560)
        x: ((parent ? parent.width : 0) - width) / 2
        y: (parent ? parent.height : 0) - height
        height: Math.min(sheetList.contentHeight + 32, (parent ? parent.height : 0) * 0.6)
        padding: 16
        // Darkens the dialog under it (the style's own veil is a pale grey).
        Overlay.modal: Rectangle { objectName: "seasonsSheetVeil"; color: "#66000000" }
        background: Rectangle {
            color: "#16161E"
            radius: 20
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: parent.color }
        }
        function choose(labels, answer) {
            sheet.labels = labels
            sheet.answer = answer
            sheet.open()
        }
        ListView {
            id: sheetList
            anchors.fill: parent
            clip: true
            model: sheet.labels
            // Popups live outside the page's mirroring: the rows read right to left here.
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            delegate: Item {
                objectName: "sheetRow"
                required property int index
                required property string modelData
                width: ListView.view.width
                height: 48
                Text {
                    objectName: "sheetRowText"
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignLeft
                    text: modelData
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        const answer = sheet.answer
                        sheet.close()
                        if (answer)
                            answer(index)
                    }
                }
            }
        }
    }

    // A tinted, blurred backdrop that closes the dialog on a tap.
    Item {
        anchors.fill: parent
        ShaderEffectSource {
            id: behind
            anchors.fill: parent
            sourceItem: dialog.backdrop
            live: false
            visible: false
        }
        FastBlur {
            anchors.fill: parent
            visible: dialog.backdrop !== null
            source: behind
            radius: 24
        }
        Rectangle { anchors.fill: parent; color: "#660C0C14" }
        MouseArea {
            anchors.fill: parent
            onClicked: dialog.close()
        }
    }

    Rectangle {
        id: card
        objectName: "seasonsCard"
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        width: Math.min(720, parent.width - 48)
        height: Math.min(parent.height * 0.88, parent.height - 48 - 24)
        x: (parent.width - width) / 2
        y: 48
        radius: 32
        focus: true
        Keys.onEscapePressed: dialog.closeTopmost()
        color: "#E6161620"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 24
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: "انتخاب قسمت"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignLeft
                }
                CircleButton {
                    objectName: "seasonsClose"
                    icon: "icon_close.svg"
                    onClicked: dialog.close()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                CircleButton {
                    objectName: "seasonPrevious"
                    icon: "chevron_down.svg"
                    iconRotation: 90
                    onClicked: seasonsModel.cycleSeason(-1)
                }
                FilterPill {
                    objectName: "seasonPill"
                    Layout.fillWidth: true
                    label: seasonsModel.seasonPillLabel
                    onClicked: if (seasonsModel.seasonOptions.length > 1)
                                   sheet.choose(seasonsModel.seasonOptions, i => seasonsModel.selectSeason(i))
                }
                CircleButton {
                    objectName: "seasonNext"
                    icon: "chevron_down.svg"
                    iconRotation: -90
                    onClicked: seasonsModel.cycleSeason(1)
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 12
                FilterPill {
                    objectName: "qualityPill"
                    label: seasonsModel.qualityPillLabel
                    onClicked: sheet.choose(seasonsModel.qualityMenuLabels, i => seasonsModel.pickQuality(i))
                }
                LabeledToggle {
                    objectName: "subtitleToggle"
                    label: "زیرنویس فارسی"
                    checked: seasonsModel.subtitleOnly
                    onFlipped: seasonsModel.subtitleOnly = !seasonsModel.subtitleOnly
                }
                LabeledToggle {
                    objectName: "dubbedToggle"
                    label: "دوبله فارسی"
                    checked: seasonsModel.dubbedOnly
                    onFlipped: seasonsModel.dubbedOnly = !seasonsModel.dubbedOnly
                }
            }

            Flickable {
                id: seasonsList
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: seasonsColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                // Centred in the list's visible box, not on its (empty) content.
                Text {
                    objectName: "seasonsEmpty"
                    parent: seasonsList
                    visible: seasonsModel.seasons.length === 0
                    anchors.centerIn: parent
                    text: "قسمتی برای پخش موجود نیست"
                    color: "#9E9E9E"
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }

                Column {
                    id: seasonsColumn
                    width: parent.width
                    spacing: 24
                    Repeater {
                        model: seasonsModel.seasons
                        delegate: Rectangle {
                            id: seasonCard
                            objectName: "seasonCard"
                            required property var modelData
                            readonly property int seasonIndex: modelData.index
                            width: seasonsColumn.width
                            height: seasonColumn.implicitHeight + 24
                            radius: 20
                            color: Qt.rgba(1, 1, 1, 0.04)
                            Column {
                                id: seasonColumn
                                x: 12
                                y: 12
                                width: parent.width - 24
                                spacing: 8
                                Item {
                                    width: parent.width
                                    height: 45
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        anchors.left: parent.left
                                        text: seasonCard.modelData.title
                                        textFormat: Text.PlainText
                                        color: "white"
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 17
                                        font.weight: Font.DemiBold
                                    }
                                    CircleButton {
                                        anchors.right: parent.right
                                        width: 45
                                        height: 45
                                        icon: "chevron_down.svg"
                                        iconRotation: seasonCard.modelData.open ? 180 : 90
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: seasonsModel.toggleSeason(seasonCard.seasonIndex)
                                    }
                                }
                                Repeater {
                                    model: seasonCard.modelData.open ? seasonCard.modelData.versions : []
                                    delegate: Rectangle {
                                        id: versionCard
                                        objectName: "versionCard"
                                        required property var modelData
                                        width: seasonColumn.width
                                        height: versionColumn.implicitHeight + 16
                                        radius: 16
                                        color: Qt.rgba(1, 1, 1, 0.05)
                                        Column {
                                            id: versionColumn
                                            x: 8
                                            y: 8
                                            width: parent.width - 16
                                            spacing: 10
                                            Item {
                                                width: parent.width
                                                height: 45
                                                RowLayout {
                                                    anchors.left: parent.left
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    spacing: 8
                                                    SvgIcon {
                                                        Layout.preferredWidth: 22
                                                        Layout.preferredHeight: 22
                                                        source: "qrc:/qt/qml/Velmora/assets/img/" + versionCard.modelData.icon
                                                        color: versionCard.modelData.accent ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.85)
                                                    }
                                                    Text {
                                                        text: versionCard.modelData.title
                                                        color: "white"
                                                        font.family: Theme.fontFamily
                                                        font.pixelSize: 15
                                                    }
                                                }
                                                CircleButton {
                                                    anchors.right: parent.right
                                                    width: 45
                                                    height: 45
                                                    icon: "chevron_down.svg"
                                                    iconRotation: versionCard.modelData.open ? 180 : 90
                                                }
                                                MouseArea {
                                                    anchors.fill: parent
                                                    cursorShape: Qt.PointingHandCursor
                                                    onClicked: seasonsModel.toggleVersion(seasonCard.seasonIndex, versionCard.modelData.position)
                                                }
                                            }
                                            // Three per row, every cell a third wide, however few
                                            // the version has.
                                            Grid {
                                                id: episodeGrid
                                                visible: versionCard.modelData.open
                                                width: parent.width
                                                columns: 3
                                                rowSpacing: 10
                                                columnSpacing: 8
                                                Repeater {
                                                    model: versionCard.modelData.open ? versionCard.modelData.cells : []
                                                    delegate: EpisodePlayButton {
                                                        required property var modelData
                                                        width: (episodeGrid.width - 2 * episodeGrid.columnSpacing) / 3
                                                        height: implicitHeight
                                                        label: modelData.label
                                                        current: modelData.current
                                                        watched: modelData.watched
                                                        onClicked: seasonsModel.choose(seasonCard.seasonIndex, modelData.episode,
                                                                                versionCard.modelData.type)
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
