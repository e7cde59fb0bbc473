import QtQuick
import QtQuick.Controls
import Velmora

// The full-width send button of a form: a ring instead of its text while busy, deaf to clicks then.
AbstractButton {
    id: submit
    property bool busy: false
    height: 50
    focusPolicy: Qt.NoFocus
    // Clicks count only while nothing is being sent.
    enabled: !busy
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    background: Rectangle {
        radius: 12
        color: submit.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor
    }
    contentItem: Item {
        Text {
            anchors.centerIn: parent
            visible: !submit.busy
            text: submit.text
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Bold
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 24
            height: 24
            visible: submit.busy
            running: visible
            palette.dark: "white"
        }
    }
}
