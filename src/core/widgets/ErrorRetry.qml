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
        color: Qt.rgba(1, 1, 1, 0.6)
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }

    AbstractButton {
        id: button
        objectName: "errorRetryButton"
        anchors.horizontalCenter: parent.horizontalCenter
        focusPolicy: Qt.NoFocus
        padding: 8
        leftPadding: 12
        rightPadding: 12
        onClicked: root.retry()

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: 8
            color: Theme.blueColor
            opacity: button.pressed ? 0.16 : (button.hovered ? 0.08 : 0)
        }

        contentItem: Text {
            text: root.buttonText
            color: Theme.blueColor
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }
}
