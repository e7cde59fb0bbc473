import QtQuick
import QtQuick.Controls
import Velmora

// A page button of the header: ink while its page shows, muted otherwise.
AbstractButton {
    id: button
    objectName: "headerNavButton"
    property string label
    property string route
    property bool active: false
    // A narrow header draws its page buttons closer together.
    property bool compact: false
    readonly property real labelWidth: labelText.implicitWidth
    readonly property color ink: active ? Theme.desktopInkColor : Theme.desktopMutedColor

    focusPolicy: Qt.NoFocus
    leftPadding: compact ? 8 : 14
    rightPadding: compact ? 8 : 14
    topPadding: 5
    bottomPadding: 5
    onClicked: ShellNav.go(button.route)

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: 6
        color: button.hovered ? Qt.rgba(button.ink.r, button.ink.g, button.ink.b, 0.08) : "transparent"
    }

    contentItem: Text {
        id: labelText
        text: button.label
        color: button.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: Theme.label
        font.weight: Font.Medium
    }
}
