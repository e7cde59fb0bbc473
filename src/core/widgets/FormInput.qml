import QtQuick
import QtQuick.Controls
import Velmora

// A one-line input of a form page.
TextField {
    width: parent ? parent.width : 0
    height: 48
    color: "white"
    placeholderTextColor: Qt.rgba(1, 1, 1, 0.35)
    font.family: Theme.fontFamily
    font.pixelSize: 14
    // An empty field would start at the left; mirrored pages flip AlignLeft to the right edge.
    horizontalAlignment: LayoutMirroring.enabled ? TextInput.AlignLeft : TextInput.AlignRight
    background: Rectangle {
        radius: 12
        color: "#0F0F1A"
        border.width: 1
        border.color: parent.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
    }
}
