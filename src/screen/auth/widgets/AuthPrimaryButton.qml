import QtQuick
import QtQuick.Controls
import Velmora

// The full-width 48 px blue button of the sign-in forms; greyed and inert when disabled.
AbstractButton {
    id: button
    implicitHeight: 48
    focusPolicy: Qt.NoFocus
    HoverHandler { cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }

    background: Rectangle {
        radius: 12
        color: button.enabled ? (button.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor)
                              : Theme.fill12Color
    }
    contentItem: Text {
        text: button.text
        color: button.enabled ? "white" : Theme.text40Color
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyLarge
        font.weight: Font.Bold
    }
}
