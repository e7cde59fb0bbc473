import QtQuick
import Velmora

// A shimmering placeholder block: a light band sweeps across the rounded box. The gradient
// sits on the Rectangle itself, so the corners stay round without a mask.
Rectangle {
    id: box
    objectName: "shimmer"
    property real phase
    // One sweep, in milliseconds.
    property int cycle: 3000
    property color base: Theme.fill05Color
    // The band's brightest line: white at 30 %.
    property color highlight: Qt.rgba(1, 1, 1, 0.3)

    radius: 4
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: box.phase - 0.3; color: box.base }
        GradientStop { position: box.phase; color: box.highlight }
        GradientStop { position: box.phase + 0.3; color: box.base }
    }

    NumberAnimation on phase {
        from: -0.3
        to: 1.3
        duration: box.cycle
        loops: Animation.Infinite
        running: box.visible
    }
}
