import QtQuick
import QtQuick.Controls
import Velmora

// An entry of the profile panel's menu: the icon in white at 72 %, then the label.
AbstractButton {
    id: entry
    objectName: "profileMenuItem"
    property string label
    property url iconSource

    padding: 10
    focusPolicy: Qt.NoFocus

    // The pointer is over the entry (its own hover handler takes it from the panel beneath).
    readonly property bool pointerOver: hovered || pointer.hovered

    HoverHandler { id: pointer; cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: 10
        color: entry.hovered ? Theme.fill06Color : Theme.fill00Color
        Behavior on color { ColorAnimation { duration: 120 } }
    }

    contentItem: Item {
        implicitHeight: Math.max(22, text.implicitHeight)

        Item {
            id: box
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            height: 22

            SvgIcon {
                anchors.centerIn: parent
                width: 20
                height: 20
                source: entry.iconSource
                color: Theme.text72Color
            }
        }

        Text {
            id: text
            anchors.left: box.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: entry.label
            horizontalAlignment: Text.AlignLeft
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.label
            font.weight: Font.DemiBold
        }
    }
}
