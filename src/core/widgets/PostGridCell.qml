import QtQuick
import Velmora

// A cell of a poster grid: the card at the top, centred in the part of the cell beside the
// gap (which is on the cell's physical left). Its grid sets its size and its post. A pooled
// cell (set by a grid that reuses its cells) lets its picture go, so a long scroll keeps no
// pictures it has left behind.
Item {
    id: cell
    property var modelData
    property real gapX: 0
    property real cardWidth: 162
    property bool hoverOverlay: false
    property var removeAction: null
    property bool dimmed: false
    property string cardName: "postWidget"
    property bool pooled: false

    PostWidget {
        objectName: cell.cardName
        x: cell.gapX + (cell.width - cell.gapX - width) / 2
        width: cell.cardWidth
        posterHeight: 214
        post: cell.modelData
        showGenres: true
        hoverOverlay: cell.hoverOverlay
        opacity: cell.dimmed ? 0.45 : 1
        removeAction: cell.removeAction
        pictureWanted: !cell.pooled
    }
}
