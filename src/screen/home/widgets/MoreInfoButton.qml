import QtQuick
import QtQuick.Controls
import Velmora

// "اطلاعات بیشتر" in translucent white with a light border.
AbstractButton {
    id: control
    objectName: "moreInfoButton"
    focusPolicy: Qt.NoFocus
    padding: 0
    implicitWidth: label.implicitWidth + 40
    implicitHeight: 46

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: 12
        color: Qt.rgba(1, 1, 1, control.pressed ? 0.22 : hover.hovered ? 0.18 : 0.12)
        border.width: 1
        border.color: Theme.line28Color
    }

    contentItem: Text {
        id: label
        text: "اطلاعات بیشتر"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelLarge
        font.weight: Font.DemiBold
    }
}
