import QtQuick

// A Gaussian blur of `source` with sigma 10 * amount (pixels) in both directions, cut to a
// box with rounded corners. Its two passes use one shader built with the program, so an
// animated amount only changes a value: a hover fade never waits for a shader.
// The software renderer has no shaders; callers leave it out there.
Item {
    id: root
    property Item source
    // The part of source blurred, in its coordinates; empty: all of it.
    property rect sourceRect
    property real amount: 0
    property real radius: 0

    ShaderEffectSource {
        id: sourceTexture
        sourceItem: root.source
        sourceRect: root.sourceRect
        width: root.width
        height: root.height
        visible: false
        smooth: true
    }

    ShaderEffect {
        id: horizontal
        width: root.width
        height: root.height
        visible: false
        layer.enabled: true
        layer.smooth: true
        property var source: sourceTexture
        property vector2d texelStep: Qt.vector2d(1 / Math.max(1, width), 0)
        property real spread: root.amount
        property size boxSize: Qt.size(width, height)
        property real radius: 0
        fragmentShader: "qrc:/qt/qml/Velmora/shaders/gaussian_blur.frag.qsb"
    }

    ShaderEffect {
        anchors.fill: parent
        property var source: horizontal
        property vector2d texelStep: Qt.vector2d(0, 1 / Math.max(1, height))
        property real spread: root.amount
        property size boxSize: Qt.size(width, height)
        property real radius: root.radius
        fragmentShader: "qrc:/qt/qml/Velmora/shaders/gaussian_blur.frag.qsb"
    }
}
