import QtQuick
import QtQuick.Controls
import Velmora

// The ring around a control that has the keyboard from Tab, Backtab or a shortcut; a click
// gives the focus without it. It stands 3 px outside the control, so it shows on a filled
// button as on the dark page.
Rectangle {
    id: mark
    objectName: "focusMark"
    property Item control: parent
    // Buttons say it through visualFocus; fields have no such property, only their focus reason.
    readonly property bool shown: !!control && control.activeFocus
                                  && (control.visualFocus === true
                                      || control.focusReason === Qt.TabFocusReason
                                      || control.focusReason === Qt.BacktabFocusReason
                                      || control.focusReason === Qt.ShortcutFocusReason)
    readonly property real _controlRadius: control && control.background && control.background.radius !== undefined
                                           ? control.background.radius : 8

    x: -3
    y: -3
    width: control ? control.width + 6 : 0
    height: control ? control.height + 6 : 0
    z: 100
    visible: shown
    radius: _controlRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.desktopInkColor
}
