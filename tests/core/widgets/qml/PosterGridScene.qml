import QtQuick
import Velmora

// A poster grid in a right-to-left window, over a list the test fills.
Item {
    width: 900
    height: 700
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    property alias posts: grid.posts

    PosterGrid {
        id: grid
        objectName: "posterGrid"
        anchors.fill: parent
        cellWidth: 180
        cellHeight: 300
    }
}
