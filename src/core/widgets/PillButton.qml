import QtQuick
import QtQuick.Controls
import Velmora

// A rounded button filled when selected: the profile page's actions and tab pills, the
// sign-in page's two tabs.
AbstractButton {
    id: pill
    property bool selected: false
    property color fill: Theme.blueColor
    property real radius: 12
    // The label when not selected.
    property color idleInk: Theme.text75Color
    property int labelSize: Theme.bodyMedium
    property int labelWeight: selected ? Font.DemiBold : Font.Normal
    // The face brightens under the pointer while not selected.
    property bool hoverTint: true
    // The face fades between its colours.
    property bool fades: false
    focusPolicy: Qt.TabFocus
    leftPadding: 16
    rightPadding: 16
    implicitHeight: 38
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    FocusMark {}
    background: Rectangle {
        radius: pill.radius
        color: pill.selected ? pill.fill : Qt.rgba(1, 1, 1, pill.hoverTint && pill.hovered ? 0.08 : 0.04)
        border.width: pill.selected ? 0 : 1
        border.color: Theme.line10Color
        Behavior on color { enabled: pill.fades; ColorAnimation { duration: 150 } }
    }
    contentItem: Text {
        text: pill.text
        color: pill.selected ? "white" : pill.idleInk
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        font.family: Theme.fontFamily
        font.pixelSize: pill.labelSize
        font.weight: pill.labelWeight
    }
}
