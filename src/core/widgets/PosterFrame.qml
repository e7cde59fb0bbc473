import QtQuick
import Velmora

// A poster's frame drawn in one pass: the dark base, the picture cropped to fill the box
// (as PreserveAspectCrop) with rounded corners once it has loaded, the shade over it and the
// 1 px border round the outside. The picture's box sits 0.5 px inside the frame. The radius,
// base and shade default to the cards'; the home slider's poster sets its own.
// The software renderer has no shaders: there the same layers are plain items.
ShaderEffect {
    id: frame

    property alias source: image.source
    property alias sourceSize: image.sourceSize
    readonly property alias status: image.status
    property bool borderShown: true
    readonly property real borderOn: borderShown ? 1 : 0

    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software

    readonly property Image picture: image
    readonly property size boxSize: Qt.size(width, height)
    // Of the picture's box: the outside is rounded by half a pixel more.
    property real radius: 11.5
    readonly property real pictureShown: image.status === Image.Ready ? 1 : 0
    property color baseColor: Theme.posterBaseColor
    property color shadeTopColor: Theme.posterShadeTopColor
    property color shadeMiddleColor: Theme.posterShadeMiddleColor
    property color shadeBottomColor: Theme.posterShadeBottomColor
    property real shadeMiddleAt: 0.46
    property alias cache: image.cache
    readonly property color borderColor: Theme.line09Color
    // The centred part of the picture that covers its box.
    readonly property rect crop: Widgets.coverCrop(Qt.size(image.implicitWidth, image.implicitHeight),
                                                   Qt.size(width - 1, height - 1))

    fragmentShader: "qrc:/qt/qml/Velmora/shaders/poster_frame.frag.qsb"

    Loader {
        anchors.fill: image
        active: frame.software
        sourceComponent: Rectangle {
            radius: frame.radius
            color: frame.baseColor
        }
    }

    // With shaders it only lends its texture to the frame: it has no size, so it draws
    // nothing itself.
    Image {
        id: image
        objectName: "posterImage"
        x: 0.5
        y: 0.5
        width: frame.software ? frame.width - 1 : 0
        height: frame.software ? frame.height - 1 : 0
        visible: status === Image.Ready
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        // Held only while shown: a scrolled grid passes thousands of posters, and the shared
        // cache would keep each of them (and its texture) well after it has gone.
        cache: false
    }

    Loader {
        anchors.fill: parent
        active: frame.software
        sourceComponent: Item {
            Rectangle {
                anchors.fill: parent
                anchors.margins: 0.5
                radius: frame.radius
                gradient: Gradient {
                    GradientStop { position: 0.0; color: frame.shadeTopColor }
                    GradientStop { position: frame.shadeMiddleAt; color: frame.shadeMiddleColor }
                    GradientStop { position: 1.0; color: frame.shadeBottomColor }
                }
            }

            Rectangle {
                anchors.fill: parent
                visible: frame.borderShown
                radius: frame.radius + 0.5
                color: "transparent"
                border.width: 1
                border.color: frame.borderColor
            }
        }
    }
}
