import QtQuick
import Velmora

// The seek bar: the played part and its dot, a thicker track and the time under the pointer
// while hovering; a press or a drag seeks to that ratio of the file.
Item {
    id: root
    objectName: "playerProgressBar"
    property real value: 0          // 0 … 1
    property real duration: 0       // ms
    signal seek(real ratio)

    property bool hovering: false
    property real hoverX: 0
    readonly property real hoverRatio: PlayerRules.hoverRatio(hoverX, width)

    implicitHeight: 24

    function _at(x) {
        root.hoverX = Math.max(0, Math.min(x, root.width))
        return Math.max(0, Math.min(x / Math.max(root.width, 1), 1))
    }

    Rectangle {
        id: track
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: root.hovering ? 5 : 2
        radius: height / 2
        color: "#33FFFFFF"
        Behavior on height { NumberAnimation { duration: 140 } }
        Rectangle {
            objectName: "progressPlayed"
            height: parent.height
            radius: parent.radius
            width: root.value * root.width
            color: Theme.blueColor
        }
    }

    Rectangle {
        objectName: "progressDot"
        width: 16
        height: 16
        radius: 8
        color: Theme.blueColor
        anchors.verticalCenter: parent.verticalCenter
        x: Math.max(0, Math.min(root.value * root.width - width / 2, root.width - width))
    }

    Rectangle {
        visible: root.hovering
        width: 1.5
        height: parent.height
        x: root.hoverX - width / 2
        color: Qt.rgba(1, 1, 1, 0.55)
    }

    // The time under the pointer, in the tooltip's bubble (with its blur), 4 px above the bar.
    Item {
        id: hoverPoint
        x: root.hoverX
        height: root.height
        PlayerTooltip {
            objectName: "progressHoverTime"
            target: hoverPoint
            reach: root.height + 4
            message: PlayerRules.hoverTimeLabel(root.duration, root.hoverRatio)
            shown: root.hovering && root.duration > 0
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: { root.hovering = true; root._at(mouseX) }
        onExited: root.hovering = false
        onPositionChanged: mouse => {
            root.hovering = true
            const ratio = root._at(mouse.x)
            if (pressed)
                root.seek(ratio)
        }
        onPressed: mouse => root.seek(root._at(mouse.x))
    }
}
