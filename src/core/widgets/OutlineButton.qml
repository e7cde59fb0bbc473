import QtQuick
import QtQuick.Controls
import Velmora

// An outlined button; red for the sign-out actions.
AbstractButton {
    id: outline
    property bool danger: false
    readonly property color ink: danger ? Theme.dangerColor : Theme.text85Color
    focusPolicy: Qt.TabFocus
    leftPadding: 16
    rightPadding: 16
    implicitHeight: 38
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    FocusMark {}
    background: Rectangle {
        radius: 12
        color: outline.hovered ? Qt.rgba(outline.ink.r, outline.ink.g, outline.ink.b, 0.1) : "transparent"
        border.width: 1
        border.color: Qt.rgba(outline.ink.r, outline.ink.g, outline.ink.b, 0.6)
    }
    contentItem: Text {
        text: outline.text
        color: outline.ink
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMedium
    }
}
