import QtQuick
import Qt5Compat.GraphicalEffects

// Clips its children to a rounded rectangle with smooth edges (Rectangle clipping is square).
// The software renderer has no shaders: there the children stay unclipped.
Item {
    id: root
    property real radius: 0
    default property alias content: inner.data

    Item {
        id: inner
        anchors.fill: parent
        layer.enabled: root.radius > 0 && GraphicsInfo.api !== GraphicsInfo.Software
        layer.smooth: true
        layer.effect: OpacityMask { maskSource: mask }
    }

    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
        layer.enabled: true
        layer.smooth: true
    }
}
