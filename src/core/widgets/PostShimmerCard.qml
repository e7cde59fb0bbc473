import QtQuick
import Velmora

// The placeholder of a poster card while a grid loads: the poster's frame and a title line.
Column {
    id: shimmerCard
    objectName: "postShimmerCard"
    width: 162
    spacing: 10

    Shimmer {
        width: shimmerCard.width
        height: 214
        radius: 12
    }

    Shimmer {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(110, shimmerCard.width)
        height: 14
        radius: 7
    }
}
