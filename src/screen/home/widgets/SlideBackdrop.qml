import QtQuick
import Velmora

// A slide's backdrop: the picture covering the slide on the page colour, faded into the page
// colour towards the right and the bottom, drawn in one pass by its shader. The software
// renderer has no shaders: there the same layers are plain items.
ShaderEffect {
    id: backdrop

    property alias source: image.source
    readonly property alias status: image.status
    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software

    readonly property Image picture: image
    readonly property real pictureShown: image.status === Image.Ready ? 1 : 0
    readonly property color baseColor: Theme.desktopBgColor
    readonly property rect crop: Widgets.coverCrop(Qt.size(image.implicitWidth, image.implicitHeight),
                                                   Qt.size(width, height))

    fragmentShader: "qrc:/qt/qml/Velmora/shaders/slide_backdrop.frag.qsb"
    // Its every pixel is opaque (the page colour lies under the picture): drawn without
    // blending, it hides the page under it, which the renderer then skips.
    blending: false

    Loader {
        anchors.fill: parent
        active: backdrop.software
        sourceComponent: Rectangle {
            color: backdrop.baseColor
        }
    }

    // With shaders it only lends its texture to the backdrop: it has no size, so it draws
    // nothing itself.
    Image {
        id: image
        width: backdrop.software ? backdrop.width : 0
        height: backdrop.software ? backdrop.height : 0
        visible: status === Image.Ready
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        sourceSize.width: Math.ceil(backdrop.width)
    }

    Loader {
        anchors.fill: parent
        active: backdrop.software
        sourceComponent: Item {
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 0.2; color: "transparent" }
                    GradientStop { position: 0.55; color: Qt.rgba(backdrop.baseColor.r, backdrop.baseColor.g, backdrop.baseColor.b, 0.7) }
                    GradientStop { position: 0.8; color: backdrop.baseColor }
                    GradientStop { position: 1.0; color: backdrop.baseColor }
                }
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 0.63; color: "transparent" }
                    GradientStop { position: 1.0; color: backdrop.baseColor }
                }
            }
        }
    }
}
