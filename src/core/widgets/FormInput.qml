import QtQuick
import QtQuick.Controls
import Velmora

// A one-line input of a form page.
VelmoraTextField {
    width: parent ? parent.width : 0
    height: 48
    background: Rectangle {
        radius: 12
        color: Theme.fieldColor
        border.width: 1
        border.color: parent.activeFocus ? Theme.blueColor : Theme.line10Color
    }
}
