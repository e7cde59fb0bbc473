import QtQuick
import Velmora

// The placeholder of a ranked card: the poster block and three text bars.
Rectangle {
    objectName: "top250CardShimmer"
    radius: 24
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.line08Color

    Row {
        anchors.fill: parent
        anchors.margins: 13
        spacing: 24

        Shimmer {
            anchors.verticalCenter: parent.verticalCenter
            width: 91
            height: 136
            radius: 12
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Shimmer { width: 180; height: 24; radius: 12 }
            Shimmer { width: 220; height: 28; radius: 8 }
            Shimmer { width: 120; height: 24; radius: 12 }
        }
    }
}
