import QtQuick
import Velmora

// The subtitles, drawn by the page over the whole picture with an outline, scaled to the
// window's share of 1920 × 1080, at bottomInset from the bottom. No pointer input.
Item {
    id: root
    objectName: "playerSubtitleLayer"
    property string text
    property color textColor: "white"
    property color backgroundColor: "transparent"
    property real fontSize: 42
    property string fontFamily: Theme.fontFamily
    property real bottomInset: 69

    readonly property real scale: PlayerRules.subtitleScale(width, height)

    enabled: false

    Behavior on bottomInset { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

    Rectangle {
        objectName: "subtitleBlock"
        visible: root.text.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.bottomInset
        width: Math.min(root.width, lines.implicitWidth + 16)
        height: lines.implicitHeight + 8
        radius: 4
        color: root.backgroundColor
        StrokeText {
            id: lines
            objectName: "subtitleText"
            anchors.centerIn: parent
            width: Math.min(root.width - 16, implicitWidth)
            text: root.text
            color: root.textColor
            textScale: root.scale
            font: Qt.font({ family: root.fontFamily, pixelSize: Math.max(1, Math.round(root.fontSize)) })
        }
    }
}
