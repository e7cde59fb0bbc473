import QtQuick
import QtQuick.Layouts
import Velmora

// The placeholder of a WatchingCard while the play status loads: the same outline.
Rectangle {
    id: card
    objectName: "watchingCardShimmer"
    implicitWidth: 280
    implicitHeight: 220
    radius: 16
    color: Theme.watchingCardColor
    border.width: 1
    border.color: Theme.line06Color

    RoundedClip {
        anchors.fill: parent
        radius: 16

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Shimmer {
                objectName: "shimmerImage"
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 0
            }

            Column {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                spacing: 8

                Shimmer { objectName: "shimmerTitle"; anchors.left: parent.left; width: 120; height: 14; radius: 4 }
                Shimmer { objectName: "shimmerSubtitle"; anchors.left: parent.left; width: 80; height: 11; radius: 4 }
            }
        }
    }
}
