import QtQuick
import Velmora

// A thin bar along one side of a column that holds more than it shows, as long and as far
// down as the part in view; brighter while the column moves. A child of the column itself
// (not of its content), so it stays put while the rows scroll.
Rectangle {
    id: mark
    objectName: "scrollMark"
    property Flickable flickable: parent
    readonly property bool holdsMore: !!flickable && flickable.contentHeight > flickable.height + 0.5

    visible: holdsMore
    z: 10
    width: 3
    radius: 1.5
    y: flickable ? flickable.visibleArea.yPosition * flickable.height : 0
    height: flickable ? flickable.visibleArea.heightRatio * flickable.height : 0
    color: flickable && flickable.moving ? Qt.rgba(1, 1, 1, 0.45) : Theme.fill28Color
}
