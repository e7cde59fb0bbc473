import QtQuick
import QtQuick.Controls
import Velmora

// "پخش آنلاین" on blue, the play icon before the text.
AbstractButton {
    id: control
    objectName: "playOnlineButton"
    focusPolicy: Qt.NoFocus
    padding: 0
    implicitWidth: row.implicitWidth + 40
    implicitHeight: 46

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: 12
        color: Theme.blueColor
        opacity: control.pressed ? 0.8 : 1
    }

    contentItem: Item {
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8

            PlayCircleIcon { anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "پخش آنلاین"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelLarge
                font.weight: Font.Bold
            }
        }
    }
}
