import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The watchlist: the header with clear all, then the paged grid of poster cards drawn from
// the controller's state. Every removal is confirmed first; the page asks for more pages
// whenever the grid is near its end or cannot scroll yet.
Rectangle {
    id: page
    objectName: "watchlistScreen"
    property var routeEntry
    property WatchlistBloc controller

    readonly property var blocState: controller ? controller.state : null
    readonly property int kind: blocState ? blocState.kind : WatchlistKinds.Initial
    readonly property int postCount: controller ? controller.items.count : 0
    readonly property bool isSuccess: kind === WatchlistKinds.Success
    readonly property bool isBusy: isSuccess && blocState.isBusy
    readonly property bool clearing: isSuccess && blocState.isClearingAll
    readonly property bool _gridShown: (isSuccess && postCount > 0 && !clearing) || kind === WatchlistKinds.LoadingMore

    readonly property int _margin: 24
    readonly property int _gapX: 0
    readonly property int _cellWidth: 170
    readonly property int _cellHeight: 266

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (page.controller)
            page.controller.load()
    }

    FeedbackRelay { id: feedback }

    Connections {
        target: page.controller
        function onStateChanged() {
            const s = page.blocState
            if (feedback.take(s.kind === WatchlistKinds.Success, s.hasFeedback, s.feedbackMessage)) {
                Snackbar.showVelmoraSnackbar(page, s.feedbackMessage)
                page.controller.clearFeedback()
            }
        }
    }

    function _onClearAllTap() {
        Widgets.confirm(page, ShelfDelete.ask(ShelfDelete.question(ShelfDelete.WatchlistClearAll))).then(function (yes) {
            if (yes && page.controller)
                page.controller.clearAll()
        })
    }

    function _onDeleteTap(post) {
        const id = post.id
        Widgets.confirm(page, ShelfDelete.ask(ShelfDelete.question(ShelfDelete.WatchlistRemove, post.faTitle, post.title))).then(function (yes) {
            if (yes && page.controller)
                page.controller.remove(id)
        })
    }

    function _maybeLoadMore() {
        if (!page.controller || !page.isSuccess || !page.blocState.hasMore || page.isBusy)
            return
        if (more.wanted(true, page.blocState.laterPageFailed))
            page.controller.loadMore()
    }

    LoadMoreGate {
        id: more
        pageItem: page
        flickable: grid
        distance: 400
        onGesture: Qt.callLater(page._maybeLoadMore)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: page._margin
        spacing: 16

        // _WatchlistHeader
        ShelfHeader {
            objectName: "watchlistHeader"
            Layout.fillWidth: true
            Layout.leftMargin: page._margin
            Layout.rightMargin: page._margin
            title: "علاقه مندی ها"
            clearAllText: "حذف تمامی علاقه\u200cمندی\u200cها"
            clearAllEnabled: page.isSuccess && page.postCount > 0 && !page.isBusy
            onClearAllClicked: page._onClearAllTap()
        }

        Item {
            id: content
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            readonly property real innerWidth: Math.max(0, width - 2 * page._margin)
            readonly property real cellWidth: GridColumns.step(innerWidth, page._cellWidth, 0)

            // _WatchlistGridShimmer
            GridView {
                objectName: "watchlistGridShimmer"
                visible: page.kind === WatchlistKinds.Initial || page.kind === WatchlistKinds.Loading
                x: page._margin
                width: content.innerWidth
                height: content.height
                interactive: false
                cellWidth: content.cellWidth
                cellHeight: page._cellHeight
                model: visible ? 20 : 0
                delegate: Item {
                    width: content.cellWidth
                    height: page._cellHeight
                    // _WatchlistShimmerCard
                    PostShimmerCard {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(162, content.cellWidth - page._gapX)
                        textBars: 2
                    }
                }
            }

            // _WatchlistGrid
            GridView {
                id: grid
                objectName: "watchlistGrid"
                visible: page._gridShown
                x: page._margin
                width: content.innerWidth
                height: content.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                cellWidth: content.cellWidth
                cellHeight: page._cellHeight
                // Titles are removed from this shelf: a removed card must go, not wait in the
                // reuse pool where it stays shown.
                model: page.controller ? page.controller.items : null

                footer: GridView {
                    objectName: "watchlistMoreShimmer"
                    width: grid.width
                    height: visible ? page._cellHeight * Math.ceil(5 / Math.max(1, Math.floor(grid.width / grid.cellWidth))) : 0
                    visible: page.kind === WatchlistKinds.LoadingMore
                    interactive: false
                    cellWidth: grid.cellWidth
                    cellHeight: page._cellHeight
                    model: visible ? 5 : 0
                    delegate: Item {
                        width: grid.cellWidth
                        height: page._cellHeight
                        PostShimmerCard {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(162, grid.cellWidth - page._gapX)
                            textBars: 2
                        }
                    }
                }

                // Centred in the cell: this grid's gap is shared out on both sides.
                delegate: PostGridCell {
                    id: cell
                    modelData: model.modelData
                    width: grid.cellWidth
                    height: grid.cellHeight
                    readonly property bool removing: page.isSuccess && page.blocState.hasBusyPost
                                                    && page.blocState.busyPostId === cell.modelData.id
                    cardName: "watchlistCard"
                    cardWidth: Math.min(162, grid.cellWidth - page._gapX)
                    dimmed: cell.removing
                    removeAction: cell.removing || cell.modelData.id < 1 ? null : function () { page._onDeleteTap(cell.modelData) }
                }

                onContentYChanged: page._maybeLoadMore()
                onCountChanged: Qt.callLater(page._maybeLoadMore)
                onVisibleChanged: Qt.callLater(page._maybeLoadMore)
                onHeightChanged: Qt.callLater(page._maybeLoadMore)
                Component.onCompleted: Qt.callLater(page._maybeLoadMore)
            }

            Spinner {
                objectName: "watchlistClearing"
                anchors.centerIn: parent
                visible: page.clearing
                running: visible
                size: 40
                stroke: 3
                color: Theme.blueColor
            }

            VelmoraEmptyState {
                objectName: "watchlistEmpty"
                anchors.fill: parent
                visible: page.isSuccess && page.postCount === 0 && !page.clearing
                message: "نتیجه ای برای علاقه مندی های شما پیدا نشد."
            }

            ErrorRetry {
                objectName: "watchlistError"
                filled: true
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * page._margin, 520)
                visible: page.kind === WatchlistKinds.Error
                message: visible ? page.blocState.message : ""
                onRetry: page.controller.load()
            }
        }
    }
}
