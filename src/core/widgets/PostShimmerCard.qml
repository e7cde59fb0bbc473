import QtQuick
import Velmora

// The placeholder of a poster card while a grid loads: the poster's frame and a title line,
// or two short bars where the card shows a second line.
Column {
    id: shimmerCard
    objectName: "postShimmerCard"
    property int textBars: 1
    width: 162
    spacing: 10

    Shimmer {
        width: shimmerCard.width
        height: 214
        radius: 12
    }

    Repeater {
        model: shimmerCard.textBars
        Shimmer {
            required property int index
            objectName: "postShimmerBar"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(index === 0 ? 110 : 76, shimmerCard.width)
            height: index === 0 ? 14 : 10
            radius: height / 2
        }
    }
}
