import QtQuick
import Velmora

// A 48 × 48 round control of the player with a white icon from assets/img/player and its
// hover tooltip. It never takes the keyboard focus.
Item {
    id: root
    property string asset
    property string tooltip
    property bool tooltipBelow: false
    property real size: 26
    property real iconWidth: size
    property real iconHeight: size
    readonly property bool hovered: area.containsMouse
    // A press puts the bubble away until the pointer leaves, so it never shows through the
    // menu or panel the press opened.
    property bool tooltipDismissed: false
    signal clicked()

    implicitWidth: 48
    implicitHeight: 48
    activeFocusOnTab: false

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.containsMouse ? Theme.fill12Color : Theme.fill06Color
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
    }

    SvgIcon {
        anchors.centerIn: parent
        width: root.iconWidth
        height: root.iconHeight
        source: root.asset.length > 0 ? "qrc:/qt/qml/Velmora/assets/img/player/" + root.asset + ".svg" : ""
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onPressed: root.tooltipDismissed = true
        onContainsMouseChanged: if (!containsMouse) root.tooltipDismissed = false
        onClicked: root.clicked()
    }

    PlayerTooltip {
        target: root
        message: root.tooltip
        below: root.tooltipBelow
        shown: area.containsMouse && !root.tooltipDismissed
    }
}
