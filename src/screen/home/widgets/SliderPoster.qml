import QtQuick
import Velmora

// The slide's poster: rounded by its width, darkened towards the bottom, with a faint border,
// drawn in one pass like the cards' posters.
PosterFrame {
    id: poster
    readonly property real outerRadius: Math.max(16, Math.min(32, width / 308 * 32))

    radius: outerRadius - 0.5
    baseColor: Theme.desktopBgColor
    shadeTopColor: "transparent"
    shadeMiddleColor: Qt.rgba(0, 0, 0, 0.08)
    shadeMiddleAt: 0.6
    shadeBottomColor: Theme.shade45Color
    cache: true
    // Decoded at the size it is shown: the texture and the decoded copy are held while it shows.
    sourceSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio), Math.ceil(height * Screen.devicePixelRatio))
}
