import QtQuick
import QtQuick.Controls
import Velmora

// A text button of the dark window: its label in `color` on no fill, a faint tint of that
// colour under the pointer.
AbstractButton {
    id: button
    objectName: "textButton"
    property color color: Theme.blueColor
    focusPolicy: Qt.TabFocus
    padding: 8
    leftPadding: 12
    rightPadding: 12
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyMedium
    font.weight: Font.DemiBold

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    FocusMark {}

    background: Rectangle {
        radius: 8
        color: button.color
        opacity: button.pressed ? 0.16 : (button.hovered ? 0.08 : 0)
    }

    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: button.color
        opacity: button.enabled ? 1 : 0.4
        font: button.font
    }
}
