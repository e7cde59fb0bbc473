import QtQuick
import Velmora

// A poster grid over a paged list, drawn as a ListView of rows of cells. This Qt's GridView
// never puts a cell it scrolls past into its reuse pool, so a long scroll would build and
// tear down every card it passes; a ListView pools its rows, and a reused row gives its cells
// their new posts. A pooled row lets its pictures go.
ListView {
    id: view

    property PagedListModel posts: null
    property real cellWidth: 170
    property real cellHeight: 300
    // What each cell passes to its card.
    property real gapX: 0
    property real cardWidth: 162
    property bool hoverOverlay: false

    readonly property int postCount: posts ? posts.count : 0
    // As many columns as a GridView of this width and cell width lays out.
    readonly property int columns: Math.max(1, Math.floor((width + cellWidth / 2) / cellWidth))
    readonly property bool _mirrored: effectiveLayoutDirection === Qt.RightToLeft

    reuseItems: true
    model: GridRowsModel {
        source: view.posts
        columns: view.columns
    }

    delegate: Item {
        id: row
        readonly property var items: model.items
        property bool pooled: false

        width: view.width
        height: view.cellHeight
        ListView.onPooled: row.pooled = true
        ListView.onReused: row.pooled = false

        // A pooled row stays where it was and this Qt does not hide it: it would show its
        // old posts there (a removed one among them) until it is reused.
        Item {
            anchors.fill: parent
            visible: !row.pooled

            Repeater {
                model: view.columns

                PostGridCell {
                    required property int index
                    modelData: row.items[index]
                    visible: modelData !== undefined
                    pooled: row.pooled || !visible
                    x: view._mirrored ? view.width - (index + 1) * view.cellWidth : index * view.cellWidth
                    width: view.cellWidth
                    height: view.cellHeight
                    gapX: view.gapX
                    cardWidth: view.cardWidth
                    hoverOverlay: view.hoverOverlay
                }
            }
        }
    }
}
