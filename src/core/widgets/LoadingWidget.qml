import QtQuick
import QtQuick.Shapes
import Velmora

// The shared loading indicator: a spinner in a white circle, optionally with a caption.
Column {
    id: root
    objectName: "loadingWidget"
    property bool showText: false
    spacing: 16

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 50
        height: 50
        radius: 25
        color: "white"

        Shape {
            id: spinner
            anchors.fill: parent
            anchors.margins: 10
            layer.enabled: true
            layer.samples: 4

            ShapePath {
                strokeColor: Theme.blueColor
                strokeWidth: 3
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: spinner.width / 2
                    centerY: spinner.height / 2
                    radiusX: spinner.width / 2 - 1.5
                    radiusY: spinner.height / 2 - 1.5
                    startAngle: 0
                    sweepAngle: 270
                }
            }

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: root.visible
            }
        }
    }

    Text {
        visible: root.showText
        anchors.horizontalCenter: parent.horizontalCenter
        text: "در حال دریافت اطلاعات"
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 20
    }
}
