import QtQuick
import QtQuick.Controls
import Velmora

// A failed load: the service's text and, when a retry is offered, the button under it:
// a filled one, or a text button where the page offers the retry as a link.
Column {
    id: root
    property string message
    property string buttonText: "تلاش مجدد"
    property bool filled: false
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

    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        sourceComponent: root.filled ? filledButton : textButton
    }

    Component {
        id: textButton
        TextButton {
            objectName: "errorRetryButton"
            text: root.buttonText
            onClicked: root.retry()
        }
    }

    Component {
        id: filledButton
        FilledButton {
            objectName: "errorRetryButton"
            text: root.buttonText
            onClicked: root.retry()
        }
    }
}
