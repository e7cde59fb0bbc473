import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// "انتخاب قسمت": the seasons, their versions and the episodes, with the season, quality and
// language filters. show() starts from what plays now; a chosen episode closes the dialog
// and goes to the page.
Popup {
    id: dialog
    objectName: "playerSeasonsAlert"
    property PlayerScreenState page: null
    // What the blurred backdrop shows: the player page under the dialog, controls and all.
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

    // A tinted, blurred backdrop that closes the dialog on a tap. The blur follows the page
    // while it plays: a one-time grab is lost when the closed popup leaves the scene, and
    // the next opening would show the page unblurred.
    Item {
        anchors.fill: parent
        Loader {
            objectName: "seasonsBackdropBlur"
            anchors.fill: parent
            active: dialog.backdrop !== null && dialog.visible && GraphicsInfo.api !== GraphicsInfo.Software
            sourceComponent: PosterBlur {
                source: dialog.backdrop
                amount: 0.6
            }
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
                    font.pixelSize: Theme.heading
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignLeft
                }
                SeasonPicker.CircleButton {
                    objectName: "seasonsClose"
                    iconName: "icon_close.svg"
                    onClicked: dialog.close()
                }
            }

            SeasonPicker {
                id: picker
                Layout.fillWidth: true
                Layout.fillHeight: true
                seasonLabel: seasonsModel.seasonPillLabel
                qualityLabel: seasonsModel.qualityPillLabel
                subtitleOnly: seasonsModel.subtitleOnly
                dubbedOnly: seasonsModel.dubbedOnly
                seasons: seasonsModel.seasons
                cellHeight: 56
                onSeasonStepped: step => seasonsModel.cycleSeason(step)
                onSeasonPillClicked: if (seasonsModel.seasonOptions.length > 1)
                                         sheet.choose(seasonsModel.seasonOptions, i => seasonsModel.selectSeason(i))
                onQualityPillClicked: sheet.choose(seasonsModel.qualityMenuLabels, i => seasonsModel.pickQuality(i))
                onSubtitleClicked: seasonsModel.subtitleOnly = !seasonsModel.subtitleOnly
                onDubbedClicked: seasonsModel.dubbedOnly = !seasonsModel.dubbedOnly
                onSeasonClicked: season => seasonsModel.toggleSeason(season.position)
                onVersionClicked: (season, version) => seasonsModel.toggleVersion(season.position, version.position)

                episodeCell: Component {
                    Rectangle {
                        id: cell
                        required property var modelData
                        readonly property bool current: modelData.current
                        objectName: "episodeCell"
                        radius: 14
                        color: current ? Theme.blueColor : Theme.fill09Color
                        border.width: 1
                        border.color: current ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.48)
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            spacing: 6
                            SvgIcon {
                                objectName: "watchedMark"
                                visible: cell.modelData.watched
                                Layout.preferredWidth: 18
                                Layout.preferredHeight: 18
                                source: "qrc:/qt/qml/Velmora/assets/img/baseline_visibility_24.svg"
                                color: cell.current ? "white" : Theme.blueColor
                            }
                            Text {
                                Layout.fillWidth: true
                                text: cell.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                horizontalAlignment: Text.AlignLeft
                                color: cell.current ? "white" : Theme.text75Color
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.titleSmall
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
                            onClicked: seasonsModel.choose(cell.parent.season, cell.modelData.episode, cell.parent.type)
                        }
                    }
                }

                // Centred in the list's visible box, not on its (empty) content.
                Text {
                    objectName: "seasonsEmpty"
                    parent: picker.list
                    visible: seasonsModel.seasons.length === 0
                    anchors.centerIn: parent
                    text: "قسمتی برای پخش موجود نیست"
                    color: "#9E9E9E"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelLarge
                }
            }
        }
    }
}
