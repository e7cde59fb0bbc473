import QtQuick
import QtQuick.Controls
import Velmora

// A dialog's button: a label on a coloured, bordered face. A control, so its press is its
// own and never reaches what lies under the dialog.
AbstractButton {
    id: button
    property string label
    property color backgroundColor: Theme.fill09Color
    property color borderColor: Theme.line20Color
    property color labelColor: "white"
    property var tapAction: null

    focusPolicy: Qt.TabFocus
    implicitHeight: 48
    text: label
    onClicked: if (button.tapAction) button.tapAction()

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    FocusMark {}

    background: Rectangle {
        radius: 16
        color: button.hovered ? Qt.lighter(button.backgroundColor, 1.15) : button.backgroundColor
        border.width: 1
        border.color: button.borderColor
    }
    contentItem: Text {
        text: button.label
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: button.labelColor
        font.family: "vazir"
        font.pixelSize: Theme.titleSmall
        font.weight: Font.Bold
    }
}
