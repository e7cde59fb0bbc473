import QtQuick
import Velmora

Text {
    color: "white"
    font.family: Theme.fontFamily
    font.pixelSize: Theme.labelLarge
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
}
