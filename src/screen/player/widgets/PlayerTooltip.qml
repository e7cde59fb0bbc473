import QtQuick
import Velmora

// The hover bubble of a player control: above its target (arrow down) or below it (arrow up),
// centred on it, 56 px from the target's far edge. It takes no pointer input.
Item {
    id: root
    property Item target
    property string message
    property bool below: false
    property bool shown: false

    readonly property color bubbleColor: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.24)

    visible: shown && message.length > 0
    enabled: false
    width: bubble.width
    height: bubble.height + arrow.height
    x: target ? (target.width - width) / 2 : 0
    y: !target ? 0 : below ? 56 : target.height - 56 - height
    z: 100

    component TooltipArrowPainter: Canvas {
        property color color
        property bool pointsUp: false
        onColorChanged: requestPaint()
        onPointsUpChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = color
            ctx.beginPath()
            if (pointsUp) {
                ctx.moveTo(0, height); ctx.lineTo(width / 2, 0); ctx.lineTo(width, height)
            } else {
                ctx.moveTo(0, 0); ctx.lineTo(width / 2, height); ctx.lineTo(width, 0)
            }
            ctx.closePath()
            ctx.fill()
        }
    }

    TooltipArrowPainter {
        id: arrow
        objectName: "tooltipArrow"
        width: 12
        height: 5.5
        x: (root.width - width) / 2
        y: root.below ? 0 : bubble.height
        color: root.bubbleColor
        pointsUp: root.below
    }

    Rectangle {
        id: bubble
        objectName: "playerTooltip"
        y: root.below ? arrow.height : 0
        width: label.implicitWidth + 20
        height: label.implicitHeight + 12
        radius: 12
        color: root.bubbleColor
        Text {
            id: label
            anchors.centerIn: parent
            text: root.message
            textFormat: Text.PlainText
            color: "white"
            font.family: "dana"
            font.pixelSize: 12
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
