import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The download box: a film's files with "دانلود", or a series' episodes by season and
// version, each to download or copy, and a whole quality at once. A downward drag on the
// header closes it.
ChooserSheet {
    id: box
    objectName: "postDownloadOverlay"
    heading: "باکس دانلود"
    emptyText: "لینک دانلودی موجود نیست"
    cellHeight: 49

    DragHandler {
        target: null
        yAxis.enabled: true
        xAxis.enabled: false
        onActiveChanged: if (!active && centroid.position.y - centroid.pressPosition.y > 80) box.close()
    }

    component BoxButton: Button {
        id: button
        property string label
        property string iconName
        property bool filled: true
        implicitHeight: 38
        implicitWidth: buttonRow.implicitWidth + 28
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 12
            color: button.filled ? (button.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor)
                                 : (button.hovered ? Theme.fill14Color : Theme.fill07Color)
        }
        contentItem: Item {
            Row {
                id: buttonRow
                anchors.centerIn: parent
                spacing: 6
                SvgIcon { width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter
                          source: "qrc:/qt/qml/Velmora/assets/img/" + button.iconName; color: "white" }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.label
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.label
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    fileAction: Component {
        BoxButton {
            objectName: "downloadFileButton"
            implicitHeight: 44
            label: "دانلود"
            iconName: "download.svg"
            onClicked: box.chooser.downloadFile(parent.section.type, parent.file.index)
        }
    }

    episodeCell: Component {
        AbstractButton {
            id: cell
            objectName: "episodeDownloadButton"
            required property var modelData
            readonly property var episode: modelData
            // From its grid, which a removed cell has left.
            readonly property int season: parent ? parent.season : -1
            readonly property int type: parent ? parent.type : -1
            onClicked: box.chooser.downloadEpisode(cell.season, cell.type, cell.episode.position)
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 12
                color: cell.hovered ? Theme.fill12Color : Theme.fill06Color
                border.color: Theme.line06Color
            }
            contentItem: RowLayout {
                spacing: 6
                SvgIcon {
                    Layout.leftMargin: 10
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    source: "qrc:/qt/qml/Velmora/assets/img/hero_download.svg"
                    color: Theme.blueColor
                }
                Text {
                    Layout.fillWidth: true
                    text: cell.episode.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.label
                }
                AbstractButton {
                    objectName: "episodeCopyButton"
                    Layout.rightMargin: 6
                    implicitWidth: 30
                    implicitHeight: 30
                    onClicked: box.chooser.copyEpisode(cell.season, cell.type, cell.episode.position)
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    background: Rectangle { radius: 8; color: parent.hovered ? Theme.fill12Color : "transparent" }
                    contentItem: Item {
                        SvgIcon {
                            anchors.centerIn: parent
                            width: 16; height: 16
                            source: "qrc:/qt/qml/Velmora/assets/img/copy.svg"
                            color: Theme.text80Color
                        }
                    }
                }
            }
        }
    }

    seasonFooter: Component {
        Flow {
            spacing: 10
            BoxButton {
                objectName: "downloadAllButton"
                label: "دانلود تمامی لینک ها"
                iconName: "download.svg"
                onClicked: box.chooser.downloadAll(parent.parent.season, parent.parent.type)
            }
            BoxButton {
                objectName: "copyAllButton"
                label: "کپی تمامی لینک ها"
                iconName: "copy.svg"
                filled: false
                onClicked: box.chooser.copyAll(parent.parent.season, parent.parent.type)
            }
        }
    }
}
