import QtQuick
import Qt5Compat.GraphicalEffects
import Velmora

// The look of the application snackbar (the same for errors and confirmations): black at
// 70 %, a yellow stripe and warning icon before the message, laid out in the reading order.
Item {
    id: bar
    objectName: "velmoraSnackbar"
    property string message

    implicitHeight: Math.min(40, content.implicitHeight)

    Rectangle {
        id: surface
        anchors.fill: parent
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.7)
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: DropShadow {
            verticalOffset: 3
            radius: 12
            samples: 25
            color: Theme.shade35Color
            transparentBorder: true
        }
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        implicitHeight: Math.max(24, label.implicitHeight) + 8

        Rectangle {
            id: stripe
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 3
            radius: 8
            color: Theme.yellowColor
        }

        SvgIcon {
            id: icon
            objectName: "snackbarIcon"
            anchors.left: stripe.right
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            source: "qrc:/qt/qml/Velmora/assets/img/snackbar_warning.svg"
            color: Theme.yellowColor
        }

        Text {
            id: label
            objectName: "snackbarText"
            anchors.left: icon.right
            anchors.leftMargin: 4
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: bar.message
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleSmall
            font.weight: Font.DemiBold
        }
    }
}
