import QtQuick
import QtQuick.Controls
import Velmora

// A text area of the right-to-left window: the hint, the caret and the typed lines start at
// the right edge. The hint is a child of the area, so it takes the area's mirroring.
// Tab and Backtab move the keyboard on, as in a one-line field: no tab is ever typed.
TextArea {
    id: area
    LayoutMirroring.childrenInherit: true
    horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
    wrapMode: TextEdit.Wrap
    color: "white"
    placeholderTextColor: Theme.text35Color
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyMedium

    function _moveFocus(forward) {
        const next = area.nextItemInFocusChain(forward)
        if (next && next !== area)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    Keys.onTabPressed: area._moveFocus(true)
    Keys.onBacktabPressed: area._moveFocus(false)

    FocusMark {}
}
