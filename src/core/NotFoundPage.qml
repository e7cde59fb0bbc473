import QtQuick
import Velmora

// A location no route answers; the program itself never goes there.
Rectangle {
    objectName: "notFoundPage"
    property var routeEntry
    property string location
    color: Theme.desktopBgColor

    Text {
        anchors.centerIn: parent
        text: "404  " + parent.location
        color: Theme.desktopMutedColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.titleSmall
        textFormat: Text.PlainText
    }
}
