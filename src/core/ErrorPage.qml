import QtQuick
import Velmora

Rectangle {
    id: root
    objectName: "errorPage"
    property alias text: message.text
    color: Theme.windowColor

    Text {
        id: message
        objectName: "errorText"
        anchors.centerIn: parent
        width: parent.width - 48
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMedium
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
}
