import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// One taxonomy or archive list: the header, the filter bar, and the paged grid drawn from
// its controller's state. The grid's model is the controller's list, which inserts the rows
// of a later page, so the grid keeps its place while pages arrive.
Rectangle {
    id: page
    objectName: "taxonomyPostsScreen"
    property var routeEntry
    property TaxonomyPostsBloc controller
    property string title

    readonly property var blocState: controller ? controller.state : null
    readonly property int kind: blocState ? blocState.kind : TaxonomyPostsKinds.Initial
    readonly property var filters: blocState ? blocState.filters : null
    readonly property int postCount: controller ? controller.posts.count : 0
    readonly property bool _gridShown: (kind === TaxonomyPostsKinds.Success && postCount > 0)
                                       || kind === TaxonomyPostsKinds.LoadingMore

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

    // Every filter handler sends all four values, the changed one included.
    function _onFiltersChanged(type, genreId, orderBy, imdb) {
        if (page.controller)
            page.controller.changeFilters(type, genreId, orderBy, imdb)
    }

    // Asks for the next page when the state allows it and the grid is near its end or
    // cannot scroll yet; never while another page covers this one.
    function _maybeLoadMore() {
        if (!page.controller || !page.blocState)
            return
        const s = page.blocState
        if (more.wanted(s.kind === TaxonomyPostsKinds.Success && s.hasMore, s.laterPageFailed))
            page.controller.loadMore()
    }

    LoadMoreGate {
        id: more
        pageItem: page
        flickable: grid
        distance: 400
        onGesture: Qt.callLater(page._maybeLoadMore)
    }

    onVisibleChanged: Qt.callLater(page._maybeLoadMore)

    function _onScroll() {
        page._maybeLoadMore()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: page._margin
        spacing: 16

        RowLayout {
            objectName: "taxonomyHeader"
            Layout.fillWidth: true
            Layout.leftMargin: page._margin
            Layout.rightMargin: page._margin
            spacing: 12

            VelmoraBackButton {}

            MixedText {
                objectName: "taxonomyTitle"
                Layout.fillWidth: true
                value: page.title
                elide: Text.ElideRight
                color: Theme.desktopInkColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.heading
                font.weight: Font.Bold
            }
        }

        Filters {
            id: filterBar
            objectName: "taxonomyFilters"
            Layout.fillWidth: true
            Layout.leftMargin: page._margin
            Layout.rightMargin: page._margin
            z: 1
            type: page.filters ? page.filters.type : -1
            genreId: page.filters ? page.filters.genreId : 0
            orderBy: page.filters ? page.filters.orderBy : ""
            imdb: page.filters ? page.filters.imdb : 0
            genreEnabled: page.filters ? !page.filters.lockGenre : true
            onTypeChosen: value => page._onFiltersChanged(value, genreId, orderBy, imdb)
            onGenreChosen: value => page._onFiltersChanged(type, value, orderBy, imdb)
            onSortChosen: value => page._onFiltersChanged(type, genreId, value, imdb)
            onImdbChosen: value => page._onFiltersChanged(type, genreId, orderBy, value)
        }

        Item {
            id: content
            objectName: "taxonomyContent"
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
                objectName: "taxonomyCardSlot"
                visible: false
                showGenres: true
            }

            // _TaxonomyGridShimmer: placeholders in the grid's layout while the first page loads.
            GridView {
                id: shimmer
                objectName: "taxonomyGridShimmer"
                visible: page.kind === TaxonomyPostsKinds.Initial || page.kind === TaxonomyPostsKinds.Loading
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
                        objectName: "taxonomyShimmerCard"
                        x: page._gapX + (shimmer.cellWidth - page._gapX - width) / 2
                        width: content.cardWidth
                    }
                }
            }

            // _TaxonomyGrid
            PosterGrid {
                id: grid
                objectName: "taxonomyGrid"
                visible: page._gridShown
                x: page._margin - page._gapX
                width: content.innerWidth + page._gapX
                // Every cell carries its row gap below it; the grid reaches 8 px below the
                // page, so 24 px of the last row's gap show.
                height: content.height + page._gapY - 24
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                cellWidth: content.cellWidth
                cellHeight: cardSlot.slotHeight + page._gapY
                cacheBuffer: 600
                posts: page.controller ? page.controller.posts : null
                gapX: page._gapX
                cardWidth: content.cardWidth
                footer: Item {
                    width: grid.width
                    height: page.kind === TaxonomyPostsKinds.LoadingMore ? 80 + 48 : 0

                    Spinner {
                        objectName: "taxonomyLoadingMore"
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 24 - page._gapY
                        visible: page.kind === TaxonomyPostsKinds.LoadingMore
                        running: visible
                        height: 80
                        size: 36
                        stroke: 3
                        color: Theme.blueColor
                    }
                }

                onContentYChanged: page._onScroll()
                onCountChanged: Qt.callLater(page._maybeLoadMore)
                Component.onCompleted: Qt.callLater(page._maybeLoadMore)
                onHeightChanged: Qt.callLater(page._maybeLoadMore)
                onWidthChanged: Qt.callLater(page._maybeLoadMore)
            }

            VelmoraEmptyState {
                objectName: "taxonomyEmpty"
                anchors.fill: parent
                visible: page.kind === TaxonomyPostsKinds.Success && page.postCount === 0
                message: "محتوایی در این دسته پیدا نشد"
            }

            Column {
                objectName: "taxonomyError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * page._margin, 520)
                visible: page.kind === TaxonomyPostsKinds.Error
                spacing: 12

                Text {
                    objectName: "taxonomyErrorMessage"
                    width: parent.width
                    text: page.blocState && page.kind === TaxonomyPostsKinds.Error ? page.blocState.message : ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    color: Theme.text60Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                }

                AbstractButton {
                    id: retry
                    objectName: "taxonomyRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    focusPolicy: Qt.NoFocus
                    padding: 8
                    leftPadding: 12
                    rightPadding: 12
                    onClicked: {
                        if (page.controller)
                            page.controller.load()
                    }

                    HoverHandler { cursorShape: Qt.PointingHandCursor }

                    background: Rectangle {
                        radius: 8
                        color: Theme.blueColor
                        opacity: retry.pressed ? 0.16 : (retry.hovered ? 0.08 : 0)
                    }

                    contentItem: Text {
                        text: "تلاش مجدد"
                        color: Theme.blueColor
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMedium
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
}
