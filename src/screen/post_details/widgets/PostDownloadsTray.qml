import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The four newest downloads of the whole queue, each with its progress and one action; a
// tap elsewhere on the card opens the download manager. It holds no state of its own.
Item {
    id: tray
    objectName: "postDownloadsTray"
    signal closeRequested()

    readonly property var rows: Downloads.trayRows
    visible: rows.length > 0
    width: 360
    implicitHeight: visible ? card.height : 0
    height: implicitHeight

    function tint(status) {
        if (status === 2) return Qt.rgba(0.98, 0.8, 0.08, 0.12)
        if (status === 4) return Qt.rgba(0.94, 0.27, 0.27, 0.12)
        return Theme.blue12Color
    }
    function barColor(status) {
        return status === 2 ? Theme.downloadPausedColor : status === 4 ? Theme.downloadFailedColor : Theme.blueColor
    }

    Rectangle {
        id: card
        width: parent.width
        height: column.implicitHeight + 28
        radius: 20
        gradient: Gradient {
            GradientStop { position: 0; color: "#22232c" }
            GradientStop { position: 1; color: "#15161c" }
        }
        border.color: Theme.line08Color

        TapHandler {
            onTapped: Router.go("/download-manager")
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }

        Column {
            id: column
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8

            RowLayout {
                width: parent.width
                Text {
                    Layout.fillWidth: true
                    text: "دانلود های من"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelLarge
                    font.weight: Font.Bold
                }
                AbstractButton {
                    FocusMark {}
                    objectName: "trayClose"
                    implicitWidth: 30
                    implicitHeight: 30
                    onClicked: tray.closeRequested()
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    ToolTip.text: "بستن"
                    background: Rectangle { radius: 15; color: parent.hovered ? Theme.fill12Color : "transparent" }
                    contentItem: SvgIcon { source: "qrc:/qt/qml/Velmora/assets/img/close.svg"; color: "white" }
                }
            }

            // Rows by position: a progress step changes a row's data and keeps its item, so a
            // click in progress is never lost to a rebuilt row.
            Repeater {
                model: tray.rows.length
                delegate: Rectangle {
                    id: row
                    required property int index
                    readonly property var modelData: index < tray.rows.length ? tray.rows[index] : ({})
                    objectName: "trayRow"
                    width: column.width
                    height: 70
                    radius: 14
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Theme.fill03Color }
                        GradientStop {
                            position: 1
                            color: tray.tint(row.modelData.status)
                        }
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 10

                        // From the start side: the action, the texts, the poster.
                        AbstractButton {
                            FocusMark {}
                            id: action
                            objectName: "trayAction"
                            readonly property int status: row.modelData.status
                            implicitWidth: 36
                            implicitHeight: 36
                            ToolTip.visible: hovered
                            ToolTip.delay: 400
                            ToolTip.text: status <= 1 ? "توقف دانلود" : status === 2 ? "ادامه دانلود"
                                          : status === 3 ? "پخش در پلیر برنامه" : "تلاش مجدد"
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            onClicked: {
                                const id = row.modelData.id
                                if (status <= 1)
                                    Downloads.manager.pause(id)
                                else if (status === 2)
                                    Downloads.manager.resume(id)
                                else if (status === 3)
                                    Downloads.playDownloadedTask(tray, id)
                                else
                                    Downloads.manager.retry(id)
                            }
                            background: Rectangle {
                                radius: 18
                                color: action.hovered ? Theme.fill14Color : Theme.fill07Color
                            }
                            contentItem: SvgIcon {
                                source: "qrc:/qt/qml/Velmora/assets/img/download/"
                                        + (action.status <= 1 ? "ic_pause_duotone.svg"
                                           : action.status === 3 ? "ic_play_circle_duotone.svg" : "ic_download_duotone.svg")
                                color: tray.barColor(action.status)
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            MixedText {
                                objectName: "trayTitle"
                                Layout.fillWidth: true
                                value: row.modelData.title
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: "white"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.label
                                font.weight: Font.Bold
                            }
                            Text {
                                objectName: "trayStatus"
                                text: row.modelData.statusText
                                color: Theme.text70Color
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodySmall
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.preferredHeight: 3
                                radius: 1.5
                                color: Theme.fill10Color
                                Rectangle {
                                    objectName: "trayBar"
                                    height: parent.height
                                    radius: 1.5
                                    width: parent.width * row.modelData.bar
                                    color: tray.barColor(row.modelData.status)
                                }
                            }
                        }

                        Rectangle {
                            objectName: "trayPoster"
                            Layout.preferredWidth: 52
                            Layout.preferredHeight: 52
                            radius: 10
                            color: Theme.appSurface3Color
                            clip: true
                            RoundedImage {
                                anchors.fill: parent
                                radius: 10
                                visible: row.modelData.posterUrl !== ""
                                source: row.modelData.posterUrl
                                sourceSize: Qt.size(104, 104)
                            }
                        }
                    }
                }
            }
        }
    }
}
