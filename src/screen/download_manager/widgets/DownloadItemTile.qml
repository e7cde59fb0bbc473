import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects
import Velmora

// One download: the actions its status allows, the title with the delete chip, the glowing
// bar, the status and progress texts, speed and time left, a dashed divider and the poster.
// In selection mode the whole card toggles the task.
Rectangle {
    id: tile
    objectName: "downloadItemTile"
    property DownloadManagerBloc controller
    required property string taskId
    required property string title
    required property int postId
    required property string posterUrl
    required property string sizeLabel
    required property int status
    required property real receivedBytes
    required property real totalBytes
    required property real speedBytesPerSec
    required property real progress
    required property bool selected
    readonly property bool selectionMode: controller ? controller.selectionMode : false
    readonly property var texts: DownloadManagerRules.texts(status, receivedBytes, totalBytes, speedBytesPerSec, sizeLabel)
    readonly property bool full: status === 3 || status === 4
    readonly property color barColor: status === 2 ? Theme.downloadPausedColor : status === 4 ? Theme.downloadFailedColor : Theme.blueColor
    readonly property color glowColor: status === 2 ? "#80D3CE34" : status === 4 ? "#80D33434" : "#803479D3"

    implicitHeight: 134
    radius: 18
    border.width: 1
    border.color: selected ? Theme.line36Color : Theme.line06Color
    gradient: selected ? null : fill
    color: "#17181f"
    Gradient {
        id: fill
        GradientStop { position: 0; color: "#1c1d25" }
        GradientStop { position: 1; color: "#131419" }
    }

    TapHandler {
        enabled: tile.selectionMode
        onTapped: tile.controller.toggleItemSelection(tile.taskId)
    }

    component SpeedEtaText: Text {
        visible: text !== ""
        color: Theme.text55Color
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmall
    }

    component ActionButton: AbstractButton {
        id: action
        property string iconName
        property string tip
        implicitWidth: 44
        implicitHeight: 44
        enabled: !tile.selectionMode
        ToolTip.visible: hovered
        ToolTip.delay: 400
        ToolTip.text: tip
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle { radius: 12; color: action.hovered ? Theme.fill14Color : Theme.fill07Color }
        contentItem: Item {
            SvgIcon {
                anchors.centerIn: parent
                width: 22; height: 22
                source: "qrc:/qt/qml/Velmora/assets/img/download/" + action.iconName
                color: tile.barColor
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 14

        // The actions by status.
        Column {
            spacing: 8
            ActionButton {
                objectName: "tilePause"
                visible: tile.status <= 1
                iconName: "ic_pause_duotone.svg"
                tip: "توقف دانلود"
                onClicked: tile.controller.pause(tile.taskId)
            }
            ActionButton {
                objectName: "tileResume"
                visible: tile.status === 2
                iconName: "ic_download_duotone.svg"
                tip: "ادامه دانلود"
                onClicked: tile.controller.resume(tile.taskId)
            }
            ActionButton {
                objectName: "tileRetry"
                visible: tile.status === 4
                iconName: "ic_download_duotone.svg"
                tip: "تلاش مجدد"
                onClicked: tile.controller.retry(tile.taskId)
            }
            ActionButton {
                objectName: "tilePlay"
                visible: tile.status === 3
                iconName: "ic_play_circle_duotone.svg"
                tip: "پخش در پلیر برنامه"
                onClicked: Downloads.playDownloadedTask(tile, tile.taskId)
            }
            ActionButton {
                objectName: "tileOpenFolder"
                visible: tile.status === 3
                iconName: "ic_folder_duotone.svg"
                tip: "باز کردن در فایل\u200cهای سیستم"
                onClicked: tile.controller.openCompleted(tile.taskId)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                MixedText {
                    objectName: "tileTitle"
                    Layout.fillWidth: true
                    value: tile.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleSmall
                    font.weight: Font.Bold
                }
                AbstractButton {
                    objectName: "deleteChip"
                    implicitHeight: 26
                    implicitWidth: chipText.implicitWidth + 20
                    enabled: !tile.selectionMode
                    onClicked: tile.controller.deleteTask(tile.taskId)
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    ToolTip.text: "حذف دانلود"
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    background: Rectangle {
                        radius: 8
                        color: parent.hovered ? Qt.rgba(0.97, 0.44, 0.44, 0.12) : "transparent"
                        border.color: Theme.dangerLightColor
                    }
                    contentItem: Text {
                        id: chipText
                        text: "حذف دانلود"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: Theme.dangerLightColor
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.caption
                    }
                }
            }

            // The glowing bar fills from the left edge. The glow is drawn from the bar's box
            // alone, so a progress step only moves geometry and never renders offscreen.
            Item {
                LayoutMirroring.enabled: false
                Layout.fillWidth: true
                Layout.preferredHeight: 4
                Rectangle { anchors.fill: parent; radius: 2; color: Theme.fill20Color }
                RectangularGlow {
                    objectName: "tileGlow"
                    anchors.fill: bar
                    visible: bar.visible
                    glowRadius: 20
                    spread: 0.05
                    cornerRadius: bar.radius + glowRadius
                    color: tile.glowColor
                }
                Rectangle {
                    id: bar
                    objectName: "tileBar"
                    height: 4
                    radius: 2
                    width: parent.width * (tile.full ? 1 : Math.max(0, Math.min(1, tile.progress)))
                    visible: width > 0
                    color: tile.barColor
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "tileStatus"
                    Layout.fillWidth: true
                    text: tile.texts.status
                    color: tile.barColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.label
                }
                Text {
                    objectName: "tileProgress"
                    text: tile.texts.progress
                    color: Theme.text80Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.label
                }
            }

            // _SpeedEtaRow, from the right: the speed as a left-to-right run of its own, so its
            // Latin letters never turn the time left around, then " · " and the time left.
            Row {
                objectName: "tileSpeedEta"
                visible: speedText.text !== "" || etaText.text !== ""

                SpeedEtaText {
                    id: speedText
                    objectName: "tileSpeed"
                    text: tile.texts.speed
                }
                SpeedEtaText {
                    text: " · "
                    visible: speedText.text !== "" && etaText.text !== ""
                }
                SpeedEtaText {
                    id: etaText
                    objectName: "tileEta"
                    text: tile.texts.eta
                }
            }
        }

        // The dashed divider.
        Shape {
            Layout.preferredWidth: 1
            Layout.preferredHeight: 110
            ShapePath {
                strokeColor: Theme.line28Color
                strokeWidth: 1
                strokeStyle: ShapePath.DashLine
                dashPattern: [10, 10]
                capStyle: ShapePath.RoundCap
                startX: 0.5; startY: 0.5
                PathLine { x: 0.5; y: 110 }
            }
        }

        // The poster, at the left end of the right-to-left row.
        Rectangle {
            objectName: "tilePoster"
            Layout.preferredWidth: 80
            Layout.preferredHeight: 110
            radius: 12
            color: Theme.appSurface3Color
            border.color: Theme.line08Color
            clip: true
            RoundedImage {
                anchors.fill: parent
                radius: 12
                visible: tile.posterUrl !== ""
                source: tile.posterUrl
                sourceSize: Qt.size(160, 220)
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                visible: tile.selectionMode || tile.selected
                color: Theme.shade60Color
            }
            Rectangle {
                visible: tile.selected
                anchors.centerIn: parent
                width: 30.2; height: 30.2; radius: 6
                color: Theme.fill20Color
                border.width: 1.8
                border.color: Qt.rgba(1, 1, 1, 0.85)
            }
            Shape {
                objectName: "tileCheck"
                visible: tile.selected
                anchors.centerIn: parent
                width: 36; height: 36
                ShapePath {
                    strokeColor: "white"
                    strokeWidth: 2.4
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    startX: 36 * 0.28; startY: 36 * 0.52
                    PathLine { x: 36 * 0.44; y: 36 * 0.68 }
                    PathLine { x: 36 * 0.72; y: 36 * 0.34 }
                }
            }
            TapHandler {
                enabled: !tile.selectionMode && tile.postId >= 1
                onTapped: Downloads.openTitle(tile.postId, tile.title, tile.posterUrl)
            }
            HoverHandler {
                enabled: !tile.selectionMode && tile.postId >= 1
                cursorShape: Qt.PointingHandCursor
            }
        }

    }
}
