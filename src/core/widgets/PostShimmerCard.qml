import QtQuick
import Velmora

// The placeholder of a poster card while a grid loads: the poster's frame and a title line.
Column {
    objectName: "postShimmerCard"
    width: 162
    spacing: 10

    Shimmer {
        width: 162
        height: 214
        radius: 12
    }

    Shimmer {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 110
        height: 14
        radius: 7
    }
}
