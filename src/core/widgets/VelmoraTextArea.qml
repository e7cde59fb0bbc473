import QtQuick
import QtQuick.Controls
import Velmora

// A text area of the right-to-left window: the hint, the caret and the typed lines start at
// the right edge. The hint is a child of the area, so it takes the area's mirroring.
TextArea {
    LayoutMirroring.childrenInherit: true
    horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
    wrapMode: TextEdit.Wrap
    color: "white"
    placeholderTextColor: Theme.text35Color
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyMedium
}
