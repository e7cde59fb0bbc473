import QtQuick
import QtQuick.Controls
import Velmora

// A 45 px round button over the slider with a 20 px icon.
AbstractButton {
    id: control
    property url source

    width: 45
    height: 45
    padding: 0
    focusPolicy: Qt.NoFocus

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: width / 2
        color: control.pressed ? Qt.rgba(1, 1, 1, 0.22) : hover.hovered ? Theme.fill16Color : Theme.fill10Color
        border.width: 1
        border.color: Theme.line18Color
    }

    contentItem: Item {
        SvgIcon {
            anchors.centerIn: parent
            width: 20
            height: 20
            source: control.source
        }
    }
}
