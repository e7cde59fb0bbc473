import QtQuick
import Velmora

// The user's circle: the accent's dark shade at the top left running to blue at the bottom
// right. A vertical gradient turned by 45° on a round rectangle: the turn leaves the circle
// as it is and no path has to be drawn.
Rectangle {
    radius: Math.min(width, height) / 2
    rotation: -45
    antialiasing: true
    gradient: Gradient {
        GradientStop { position: 0.0; color: Theme.desktopAccentDarkColor }
        GradientStop { position: 1.0; color: Theme.blueColor }
    }
}
