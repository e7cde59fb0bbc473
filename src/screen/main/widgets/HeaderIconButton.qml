import QtQuick
import QtQuick.Controls
import Velmora

// A square icon button of the header; the icon keeps its own colours.
AbstractButton {
    id: button
    property url iconSource

    implicitWidth: 45
    implicitHeight: 45
    padding: 0
    focusPolicy: Qt.NoFocus

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: 16
        color: Qt.rgba(1, 1, 1, button.hovered ? 0.13 : 0.09)
        border.width: 1
        border.color: Theme.line06Color
    }

    contentItem: Item {
        SvgIcon {
            anchors.centerIn: parent
            width: 20
            height: 20
            source: button.iconSource
        }
    }
}
