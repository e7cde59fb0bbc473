import QtQuick
import Velmora

Text {
    color: "white"
    font.family: Theme.fontFamily
    font.pixelSize: 15
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
}
