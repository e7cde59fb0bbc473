import QtQuick
import QtQuick.Controls
import Velmora

// The label above a form field.
Text {
    // Full width, so the label starts at the right edge as Persian text does.
    width: parent ? parent.width : implicitWidth
    textFormat: Text.PlainText
    color: Qt.rgba(1, 1, 1, 0.8)
    font.family: Theme.fontFamily
    font.pixelSize: 14
    font.weight: Font.DemiBold
}
