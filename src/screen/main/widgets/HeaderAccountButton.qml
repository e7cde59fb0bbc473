import QtQuick
import QtQuick.Controls
import Velmora

// The filled account buttons of the header ("ورود / ثبت‌نام", "خرید اشتراک").
AbstractButton {
    id: button
    implicitHeight: 32
    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    leftPadding: 14
    rightPadding: 14
    focusPolicy: Qt.NoFocus

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: 7
        color: Theme.blueColor

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "white"
            opacity: button.pressed ? 0.16 : button.hovered ? 0.08 : 0
        }
    }

    contentItem: Text {
        id: label
        text: button.text
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: Theme.label
        font.weight: Font.DemiBold
    }
}
