import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The watch-status shelves: the header with the three shelf tabs, then the shown shelf as a
// paged grid of poster cards whose remove button asks first.
Rectangle {
    id: page
    objectName: "watchStatusScreen"
    property var routeEntry
    property WatchStatusBloc controller
    // The shelf to open as a WatchStatusFilter number; -1 for the first one.
    property int filter: -1

    readonly property var blocState: controller ? controller.state : null
    readonly property int kind: blocState ? blocState.kind : WatchStatusKinds.Initial
    readonly property int shownFilter: blocState && kind !== WatchStatusKinds.Initial ? blocState.filter
                                                                                      : WatchStatusFilters.WatchStatusFilter.notWatched
    readonly property int postCount: controller ? controller.posts.count : 0
    readonly property bool _gridShown: (kind === WatchStatusKinds.Success && postCount > 0)
                                       || kind === WatchStatusKinds.LoadingMore
    readonly property real deletingPostId: kind === WatchStatusKinds.Success && blocState ? blocState.deletingPostId : 0
    property string _lastFeedback: ""

    // The watchlist's cells: at most 170 × 266, a 162 × 214 card centred in each.
    readonly property int _margin: 24
    readonly property int _cellWidth: 170
    readonly property int _cellHeight: 266

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (page.controller)
            page.controller.load(page.filter >= 0 ? page.filter : undefined)
    }

    // A message is shown once: the page clears it at once.
    Connections {
        target: page.controller
        function onStateChanged() {
            const state = page.controller.state
            const message = state.kind === WatchStatusKinds.Success && state.hasFeedback ? state.feedbackMessage : ""
            if (message !== "" && message !== page._lastFeedback) {
                Snackbar.showVelmoraSnackbar(page, message)
                page.controller.clearFeedback()
            }
            page._lastFeedback = message
        }
    }

    function _onDeleteTap(post) {
        const question = ShelfDelete.question(ShelfDelete.ShelfRemove, post.faTitle, post.title)
        const id = post.id
        Widgets.confirm(page, ShelfDelete.ask(question)).then(function (yes) {
            if (yes && page.controller)
                page.controller.deletePost(id)
        })
    }

    // The next page when the shelf is near its end or cannot scroll yet.
    function _maybeLoadMore() {
        if (!page.controller || page.kind !== WatchStatusKinds.Success || !page.blocState.hasMore)
            return
        if (more.wanted(true, page.blocState.laterPageFailed))
            page.controller.loadMore()
    }

    LoadMoreGate {
        id: more
        pageItem: page
        flickable: grid
        distance: 240
        onGesture: Qt.callLater(page._maybeLoadMore)
    }

    component ShelfTab: AbstractButton {
        id: tab
        property int shelf
        property string label
        readonly property bool selected: page.shownFilter === shelf
        focusPolicy: Qt.NoFocus
        leftPadding: 16
        rightPadding: 16
        implicitHeight: 36
        onClicked: {
            if (page.controller)
                page.controller.selectFilter(tab.shelf)
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 18
            color: tab.selected ? Theme.blueColor : Qt.rgba(1, 1, 1, tab.hovered ? 0.1 : 0.06)
        }
        contentItem: Text {
            text: tab.label
            verticalAlignment: Text.AlignVCenter
            color: tab.selected ? "white" : Theme.text60Color
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
            font.weight: tab.selected ? Font.Bold : Font.Normal
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: page._margin
        spacing: 20

        // _ShelfHeader
        RowLayout {
            objectName: "shelfHeader"
            Layout.fillWidth: true
            Layout.leftMargin: page._margin
            Layout.rightMargin: page._margin
            spacing: 10

            Text {
                objectName: "shelfTitle"
                text: "قفسه\u200cی فیلم\u200cهام:"
                color: Theme.desktopInkColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.heading
                font.weight: Font.Bold
                Layout.rightMargin: 6
            }
            ShelfTab { objectName: "shelfTabNotWatched"; shelf: WatchStatusFilters.WatchStatusFilter.notWatched; label: "می\u200cخوام ببینم" }
            ShelfTab { objectName: "shelfTabWatching"; shelf: WatchStatusFilters.WatchStatusFilter.watching; label: "دارم می\u200cبینم" }
            ShelfTab { objectName: "shelfTabWatched"; shelf: WatchStatusFilters.WatchStatusFilter.watched; label: "دیدمش رفت" }
            Item { Layout.fillWidth: true }
        }

        Item {
            id: content
            objectName: "shelfContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            readonly property real innerWidth: Math.max(0, width - 2 * page._margin)
            readonly property real cellWidth: GridColumns.step(innerWidth, page._cellWidth, 0)
            readonly property real cardWidth: Math.min(162, cellWidth)

            // _ShelfGridShimmer
            GridView {
                id: shimmer
                objectName: "shelfGridShimmer"
                visible: page.kind === WatchStatusKinds.Initial || page.kind === WatchStatusKinds.Loading
                x: page._margin
                width: content.innerWidth
                height: content.height
                interactive: false
                cellWidth: content.cellWidth
                cellHeight: page._cellHeight
                model: visible ? 20 : 0
                delegate: Item {
                    width: shimmer.cellWidth
                    height: shimmer.cellHeight
                    PostShimmerCard {
                        objectName: "shelfShimmerCard"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: content.cardWidth
                        textBars: 2
                    }
                }
            }

            // _ShelfGrid
            GridView {
                id: grid
                objectName: "shelfGrid"
                visible: page._gridShown
                x: page._margin
                width: content.innerWidth
                height: content.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                cellWidth: content.cellWidth
                cellHeight: page._cellHeight
                cacheBuffer: 600
                model: page.controller ? page.controller.posts : null
                // While a further page loads: five placeholder cards after the titles.
                footer: Flow {
                    width: grid.width
                    visible: page.kind === WatchStatusKinds.LoadingMore
                    height: visible ? implicitHeight : 0
                    Repeater {
                        model: page.kind === WatchStatusKinds.LoadingMore ? 5 : 0
                        Item {
                            width: grid.cellWidth
                            height: grid.cellHeight
                            PostShimmerCard {
                                objectName: "shelfMoreShimmerCard"
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: content.cardWidth
                                textBars: 2
                            }
                        }
                    }
                }

                delegate: PostGridCell {
                    id: cell
                    modelData: model.modelData
                    width: grid.cellWidth
                    height: grid.cellHeight
                    readonly property bool busy: page.deletingPostId !== 0 && modelData.id === page.deletingPostId
                    cardName: "shelfCard"
                    cardWidth: content.cardWidth
                    dimmed: cell.busy
                    removeAction: cell.busy ? null : function () { page._onDeleteTap(cell.modelData) }
                }

                onContentYChanged: page._maybeLoadMore()
                onCountChanged: Qt.callLater(page._maybeLoadMore)
                onHeightChanged: Qt.callLater(page._maybeLoadMore)
                onVisibleChanged: Qt.callLater(page._maybeLoadMore)
            }

            VelmoraEmptyState {
                objectName: "shelfEmpty"
                anchors.fill: parent
                visible: page.kind === WatchStatusKinds.Success && page.postCount === 0
                message: "نتیجه ای برای قفسه فیلم های شما پیدا نشد."
            }

            ErrorRetry {
                objectName: "shelfError"
                filled: true
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * page._margin, 520)
                visible: page.kind === WatchStatusKinds.Error
                message: visible && page.blocState ? page.blocState.message : ""
                onRetry: {
                    if (page.controller)
                        page.controller.load()
                }
            }
        }
    }
}
