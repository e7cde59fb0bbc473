import QtQuick
import Velmora

// 120 × 24: the knob's centre at 8 + value × 104.
Item {
    id: root
    objectName: "volumeSlider"
    property real value: 0   // 0 … 1
    signal changed(real value)

    implicitWidth: 120
    implicitHeight: 24
    readonly property real knobX: PlayerRules.volumeKnobX(value)

    Rectangle {
        x: 8
        width: root.knobX - 8
        height: 1.5
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.fill75Color
    }
    Rectangle {
        x: root.knobX
        width: Math.max(0, root.width - 8 - root.knobX)
        height: 1.5
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.fill20Color
    }
    Rectangle {
        objectName: "volumeKnob"
        width: 12
        height: 12
        radius: 6
        x: root.knobX - 6
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.fill75Color
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onPressed: mouse => root.changed(PlayerRules.volumeAt(mouse.x))
        onPositionChanged: mouse => { if (pressed) root.changed(PlayerRules.volumeAt(mouse.x)) }
    }
}
