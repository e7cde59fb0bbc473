import QtQuick
import Velmora

// The profile page's body text: plain, wrapped, 14 px.
Text {
    color: Theme.desktopInkColor
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyMedium
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
}
