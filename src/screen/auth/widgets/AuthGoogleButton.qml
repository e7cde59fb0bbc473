import QtQuick
import QtQuick.Controls
import Velmora

// The Google way in: the four-colour mark and "گوگل".
AbstractButton {
    id: googleButton
    objectName: "googleButton"
    implicitHeight: 46
    focusPolicy: Qt.NoFocus
    text: "گوگل"
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    background: Rectangle {
        radius: 12
        color: googleButton.hovered ? Theme.fill08Color : Theme.fill04Color
        border.width: 1
        border.color: Theme.line10Color
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 10
            GoogleMark { anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: googleButton.text
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
            }
        }
    }

    // A small circle in the four Google colours.
    component GoogleMark: Canvas {
        width: 20
        height: 20
        onPaint: {
            const ctx = getContext("2d")
            const colours = ["#4285F4", "#34A853", "#FBBC05", "#EA4335"]
            ctx.lineWidth = 4
            for (let i = 0; i < 4; ++i) {
                ctx.beginPath()
                ctx.strokeStyle = colours[i]
                ctx.arc(10, 10, 7, i * Math.PI / 2, (i + 1) * Math.PI / 2)
                ctx.stroke()
            }
        }
    }
}
