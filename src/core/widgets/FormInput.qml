import QtQuick
import QtQuick.Controls
import Velmora

// A one-line input of a form page.
VelmoraTextField {
    width: parent ? parent.width : 0
    height: 48
    background: Rectangle {
        radius: 12
        color: "#0F0F1A"
        border.width: 1
        border.color: parent.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
    }
}
