import QtQuick
import Velmora

// A 16 px badge icon on its small dark box (the poster's version badges). The icon is an
// Image: every card of a grid shares its one decoded picture and the draw call.
Rectangle {
    id: badge
    property url source
    width: 20
    height: 20
    radius: 6
    color: Theme.badgeColor
    border.width: 0.5
    border.color: Theme.line20Color

    Image {
        anchors.centerIn: parent
        width: 16
        height: 16
        sourceSize: Qt.size(16, 16)
        source: badge.source
    }
}
