import QtQuick
import QtQuick.Controls
import Velmora

// A failed load: the service's text and, when a retry is offered, the button under it.
Column {
    id: root
    property string message
    property string buttonText: "تلاش مجدد"
    signal retry()

    spacing: 12

    Text {
        objectName: "errorRetryMessage"
        width: parent.width
        text: root.message
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: Theme.text60Color
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMedium
    }

    TextButton {
        objectName: "errorRetryButton"
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.buttonText
        onClicked: root.retry()
    }
}
