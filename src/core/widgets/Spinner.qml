import QtQuick
import Velmora

// The one progress spinner: an open ring turning once a second. Its colour, size and stroke
// are the caller's; it turns only while shown.
Item {
    id: spinner
    objectName: "spinner"
    property color color: "white"
    property real size: 20
    property real stroke: 2
    property bool running: visible

    implicitWidth: size
    implicitHeight: size

    Canvas {
        id: ring
        objectName: "spinnerRing"
        anchors.centerIn: parent
        width: spinner.size
        height: spinner.size
        antialiasing: true
        onPaint: {
            const g = getContext("2d")
            g.reset()
            const r = (Math.min(width, height) - spinner.stroke) / 2
            g.lineWidth = spinner.stroke
            g.lineCap = "round"
            g.strokeStyle = spinner.color
            g.beginPath()
            g.arc(width / 2, height / 2, r, -Math.PI / 2, Math.PI)
            g.stroke()
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.running
        }
    }

    onColorChanged: ring.requestPaint()
    onStrokeChanged: ring.requestPaint()
    onSizeChanged: ring.requestPaint()
}
