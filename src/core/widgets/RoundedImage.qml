import QtQuick
import Velmora

// A picture cropped to fill its box (as PreserveAspectCrop) with smooth rounded corners; shown
// once it has loaded. One shader samples the picture directly: grids hold many of these, and
// an offscreen clipping layer per card costs two render targets each.
// The software renderer has no shaders: there the plain picture shows, unrounded.
ShaderEffect {
    id: root

    property alias source: image.source
    property alias sourceSize: image.sourceSize
    readonly property alias status: image.status
    property real radius: 0

    readonly property Image picture: image
    readonly property size boxSize: Qt.size(width, height)
    // The centred part of the picture that covers the box.
    readonly property rect crop: Widgets.coverCrop(Qt.size(image.implicitWidth, image.implicitHeight), boxSize)

    visible: image.status === Image.Ready
    fragmentShader: "qrc:/qt/qml/Velmora/shaders/rounded_image.frag.qsb"

    Image {
        id: image
        anchors.fill: parent
        visible: GraphicsInfo.api === GraphicsInfo.Software
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
    }
}
