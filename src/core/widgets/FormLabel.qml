import QtQuick
import QtQuick.Controls
import Velmora

// The label above a form field.
Text {
    color: Qt.rgba(1, 1, 1, 0.8)
    font.family: Theme.fontFamily
    font.pixelSize: 14
    font.weight: Font.DemiBold
}
