import QtQuick
import QtQuick.Controls
import Velmora

// A one-line input of the right-to-left window: the hint, the caret and the typed text start
// at the right edge. The hint is a child of the field, so it takes the field's mirroring.
TextField {
    id: field
    LayoutMirroring.childrenInherit: true
    horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
    color: "white"
    placeholderTextColor: Qt.rgba(1, 1, 1, 0.35)
    font.family: Theme.fontFamily
    font.pixelSize: 14
    selectionColor: Theme.blueColor
    background: Rectangle {
        radius: 12
        color: Qt.rgba(1, 1, 1, 0.06)
        border.width: 1
        border.color: field.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
    }
}
