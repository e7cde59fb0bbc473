import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The titles of one of the user's lists: the list's title over a paged poster grid. The
// grid's model is the controller's list, which inserts the rows of a later page, so the grid
// keeps its place while pages arrive. A short list pages to its end at once: a grid that
// cannot scroll asks for more after every change of its count.
Rectangle {
    id: page
    objectName: "userListPostsScreen"
    property var routeEntry
    property UserListPostsBloc controller
    property string title

    readonly property var blocState: controller ? controller.state : null
    readonly property int kind: blocState ? blocState.kind : UserListPostsKinds.Initial
    readonly property int postCount: controller ? controller.posts.count : 0
    readonly property bool _gridShown: (kind === UserListPostsKinds.Success && postCount > 0)
                                       || kind === UserListPostsKinds.LoadingMore

    readonly property int _margin: 24
    readonly property int _gapX: 16
    readonly property int _gapY: 32

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (page.controller)
            page.controller.load()
    }

    // Asks for the next page when the state allows it and the grid is near its end or
    // cannot scroll.
    function _maybeLoadMore() {
        if (!page.controller || !page.blocState)
            return
        if (page.blocState.kind !== UserListPostsKinds.Success || !page.blocState.hasMore)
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

    function _onScroll() {
        page._maybeLoadMore()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: page._margin
        spacing: 32

        RowLayout {
            objectName: "userListPostsHeader"
            Layout.fillWidth: true
            Layout.leftMargin: page._margin
            Layout.rightMargin: page._margin
            spacing: 12

            Text {
                objectName: "userListPostsTitle"
                Layout.fillWidth: true
                text: page.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: Theme.desktopInkColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleMedium
                font.weight: Font.Bold
            }
        }

        Item {
            id: content
            objectName: "userListPostsContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            readonly property real innerWidth: Math.max(0, width - 2 * page._margin)
            readonly property real cellWidth: GridColumns.step(innerWidth, 170, page._gapX)
            // 162 px is the card's most: a narrower cell gets a card of its own width.
            readonly property real cardWidth: Math.min(162, cellWidth - page._gapX)

            // Never shown: the cells take their height from the card with its genres line.
            PostWidget {
                id: cardSlot
                visible: false
                showGenres: true
            }

            // Placeholders in the grid's layout while the first page loads.
            GridView {
                id: shimmer
                objectName: "userListPostsShimmer"
                visible: page.kind === UserListPostsKinds.Initial || page.kind === UserListPostsKinds.Loading
                x: page._margin - page._gapX
                width: content.innerWidth + page._gapX
                height: content.height
                clip: true
                interactive: false
                cellWidth: content.cellWidth
                cellHeight: cardSlot.slotHeight + page._gapY
                model: visible ? 20 : 0

                delegate: Item {
                    width: shimmer.cellWidth
                    height: shimmer.cellHeight

                    PostShimmerCard {
                        x: page._gapX + (shimmer.cellWidth - page._gapX - width) / 2
                        width: content.cardWidth
                    }
                }
            }

            // _PostsGrid
            PosterGrid {
                id: grid
                objectName: "userListPostsGrid"
                visible: page._gridShown
                x: page._margin - page._gapX
                width: content.innerWidth + page._gapX
                height: content.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                cellWidth: content.cellWidth
                cellHeight: cardSlot.slotHeight + page._gapY
                cacheBuffer: 600
                posts: page.controller ? page.controller.posts : null
                gapX: page._gapX
                cardWidth: content.cardWidth
                // Five placeholder posters follow the grid while a later page loads; 48 px
                // of space stay after the last row.
                footer: Item {
                    width: grid.width
                    height: (page.kind === UserListPostsKinds.LoadingMore ? grid.cellHeight : 0) + 48 - page._gapY

                    Row {
                        objectName: "userListPostsLoadingMore"
                        visible: page.kind === UserListPostsKinds.LoadingMore
                        x: page._gapX
                        spacing: page._gapX

                        Repeater {
                            model: parent.visible ? 5 : 0
                            PostShimmerCard {
                                width: content.cardWidth
                            }
                        }
                    }
                }

                onContentYChanged: page._onScroll()
                onCountChanged: Qt.callLater(page._maybeLoadMore)
                Component.onCompleted: Qt.callLater(page._maybeLoadMore)
                onHeightChanged: Qt.callLater(page._maybeLoadMore)
                onWidthChanged: Qt.callLater(page._maybeLoadMore)
                onVisibleChanged: Qt.callLater(page._maybeLoadMore)
            }

            VelmoraEmptyState {
                objectName: "userListPostsEmpty"
                anchors.fill: parent
                visible: page.kind === UserListPostsKinds.Success && page.postCount === 0
                message: "هنوز موردی به این لیست اضافه نشده است."
            }

            ErrorRetry {
                objectName: "userListPostsError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * page._margin, 520)
                visible: page.kind === UserListPostsKinds.Error
                message: page.blocState && page.kind === UserListPostsKinds.Error ? page.blocState.message : ""
                onRetry: {
                    if (page.controller)
                        page.controller.load()
                }
            }
        }
    }
}
