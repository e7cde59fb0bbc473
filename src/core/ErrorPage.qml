import QtQuick
import Velmora

Rectangle {
    id: root
    objectName: "errorPage"
    property alias text: message.value
    color: Theme.windowColor

    // The error's own text may be an English message or a path.
    MixedText {
        id: message
        objectName: "errorText"
        anchors.centerIn: parent
        width: parent.width - 48
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMedium
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
