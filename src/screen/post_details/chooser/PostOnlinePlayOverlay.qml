import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The online-play picker: a film's files with "پخش", or a series' episodes by season and
// version with the watched ones marked. A choice closes it with the player's arguments.
ChooserSheet {
    id: picker
    objectName: "postOnlinePlayOverlay"
    heading: chooser && chooser.isSeries ? "انتخاب قسمت" : "پخش آنلاین"
    emptyText: "موردی برای پخش موجود نیست"
    cellHeight: 56

    fileAction: Component {
        Button {
            id: playButton
            objectName: "playFileButton"
            implicitHeight: 44
            onClicked: picker.chooser.playFilm(parent.section.type, parent.file.index)
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 12
                color: playButton.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor
            }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    SvgIcon { width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter
                              source: "qrc:/qt/qml/Velmora/assets/img/play.svg"; color: "white" }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "پخش"
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMedium
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }

    episodeCell: Component {
        AbstractButton {
            id: cell
            objectName: "episodePlayButton"
            required property var modelData
            readonly property var episode: modelData
            onClicked: picker.chooser.playEpisode(parent.season, parent.type, cell.episode.position)
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 12
                color: cell.hovered ? Theme.fill12Color : Theme.fill06Color
                border.color: Theme.line06Color
            }
            contentItem: RowLayout {
                spacing: 6
                SvgIcon {
                    objectName: "watchedMark"
                    visible: cell.episode.watched
                    Layout.leftMargin: 10
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    source: "qrc:/qt/qml/Velmora/assets/img/baseline_visibility_24.svg"
                    color: Theme.blueColor
                }
                Text {
                    Layout.fillWidth: true
                    Layout.leftMargin: cell.episode.watched ? 0 : 12
                    text: cell.episode.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.label
                }
                SvgIcon {
                    Layout.rightMargin: 10
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                    source: "qrc:/qt/qml/Velmora/assets/img/player/player_play_duotone.svg"
                    color: Theme.blueColor
                }
            }
        }
    }
}
