import QtQuick
import Velmora

// Shown where a route's argument is missing or unusable: the title, centred and muted.
Rectangle {
    id: page
    objectName: "mainPlaceholderPage"
    property string title
    property var routeEntry
    // A route whose page is still to come may already hand over its controller.
    property QtObject controller
    color: Theme.desktopBgColor

    Text {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        text: page.title
        color: Theme.desktopMutedColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.titleSmall
        font.weight: Font.Medium
        textFormat: Text.PlainText
    }
}
