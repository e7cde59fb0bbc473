import QtQuick
import QtQuick.Controls
import Velmora

// The label above a form field.
Text {
    // Full width, so the label starts at the right edge as Persian text does.
    width: parent ? parent.width : implicitWidth
    textFormat: Text.PlainText
    color: Theme.text80Color
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyMedium
    font.weight: Font.DemiBold
}
