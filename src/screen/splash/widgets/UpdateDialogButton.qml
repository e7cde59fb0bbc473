import QtQuick
import QtQuick.Controls
import Velmora

// A button of the update dialogs: blue when primary and enabled, half opacity when disabled.
Button {
    FocusMark {}
    id: button
    property bool primary: true
    implicitHeight: 44
    font.family: "dana"
    font.pixelSize: Theme.bodyMedium
    opacity: enabled ? 1 : 0.5
    contentItem: Text {
        text: button.text
        font: button.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 10
        color: button.primary ? (button.hovered && button.enabled ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor)
                              : Qt.rgba(1, 1, 1, button.hovered ? 0.10 : 0.05)
        border.width: button.primary ? 0 : 1
        border.color: Theme.line35Color
    }
}
