import QtQuick
import QtQuick.Controls
import Velmora

// A filled button of the dark window: white bold label on `color`; while `busy` a white
// spinner stands in for the label and clicks do nothing.
AbstractButton {
    id: button
    objectName: "filledButton"
    property color color: Theme.blueColor
    property bool busy: false
    implicitHeight: 44
    implicitWidth: Math.max(96, label.implicitWidth + leftPadding + rightPadding)
    leftPadding: 20
    rightPadding: 20
    focusPolicy: Qt.TabFocus
    // Clicks count only while nothing is under way.
    enabled: !busy
    font.family: Theme.fontFamily
    font.pixelSize: Theme.labelLarge
    font.weight: Font.Bold

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    FocusMark {}

    background: Rectangle {
        radius: 12
        color: button.hovered && !button.busy ? Qt.lighter(button.color, 1.1) : button.color
    }

    contentItem: Item {
        Text {
            id: label
            anchors.centerIn: parent
            visible: !button.busy
            text: button.text
            textFormat: Text.PlainText
            color: "white"
            font: button.font
        }
        Spinner {
            anchors.centerIn: parent
            visible: button.busy
            size: 24
            color: "white"
        }
    }
}
