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
    placeholderTextColor: Theme.text35Color
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyMedium
    selectionColor: Theme.blueColor

    FocusMark {}
    background: Rectangle {
        radius: 12
        color: Theme.fill06Color
        border.width: 1
        border.color: field.activeFocus ? Theme.blueColor : Theme.line10Color
    }
}
