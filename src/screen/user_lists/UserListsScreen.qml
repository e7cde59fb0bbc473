import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The user's own lists: the header with the create button over a paged grid of list cards,
// each asking for its previews while it is in view.
// Create and edit open the editor and reload from page 1 when it returns, whatever it
// returned; a deletion is confirmed first. The grid asks for more near its end, and also
// whenever it cannot scroll yet (a large window holds a whole page without a scroll bar).
Rectangle {
    id: page
    objectName: "userListsScreen"
    property var routeEntry
    property UserListsBloc controller

    readonly property var blocState: controller ? controller.state : null
    readonly property int kind: blocState ? blocState.kind : UserListsKinds.Initial
    readonly property int listCount: controller ? controller.lists.count : 0
    readonly property bool _gridShown: (kind === UserListsKinds.Success && listCount > 0)
                                       || kind === UserListsKinds.LoadingMore
    readonly property real busyListId: blocState && kind === UserListsKinds.Success ? blocState.busyListId : 0

    readonly property int _margin: 24
    readonly property int _gap: 16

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
            if (feedback.take(s.kind === UserListsKinds.Success, s.hasFeedback, s.feedbackMessage)) {
                Snackbar.showVelmoraSnackbar(page, s.feedbackMessage)
                page.controller.clearFeedback()
            }
        }
    }

    // The route closes the controller when the page goes.
    function _stillShown() {
        return page.controller !== null && !page.controller.closed
    }

    function _reloadIfMounted() {
        if (page._stillShown())
            page.controller.load()
    }

    function _onCreateTap() {
        Router.push("/user-list-items", page.controller.createArgs()).then(function () { page._reloadIfMounted() })
    }

    function _onEditTap(list) {
        Router.push("/user-list-items", page.controller.editArgs(list.id)).then(function () { page._reloadIfMounted() })
    }

    function _onViewTap(list) {
        Router.push("/user-list-posts", page.controller.postsArgs(list.id))
    }

    function _onDeleteTap(list) {
        const id = list.id
        Widgets.confirm(page, ShelfDelete.ask(ShelfDelete.question(ShelfDelete.UserListDelete, list.title))).then(function (yes) {
            if (yes && page.controller)
                page.controller.remove(id)
        })
    }

    function _maybeLoadMore() {
        if (!page.controller || !page.blocState)
            return
        if (page.blocState.kind !== UserListsKinds.Success || !page.blocState.hasMore)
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

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: page._margin
        spacing: 24

        RowLayout {
            objectName: "userListsHeader"
            Layout.fillWidth: true
            Layout.leftMargin: page._margin
            Layout.rightMargin: page._margin
            spacing: 12

            Text {
                objectName: "userListsTitle"
                Layout.fillWidth: true
                text: "لیست های من"
                horizontalAlignment: Text.AlignLeft
                color: Theme.desktopInkColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleMedium
                font.weight: Font.Bold
            }

            AbstractButton {
                id: createButton
                objectName: "userListsCreate"
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                leftPadding: 18
                rightPadding: 18
                topPadding: 10
                bottomPadding: 10
                onClicked: page._onCreateTap()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: 12
                    color: Theme.blueColor
                    opacity: createButton.hovered ? 0.9 : 1
                }
                contentItem: Text {
                    text: "ایجاد لیست جدید"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                    font.weight: Font.DemiBold
                }
            }
        }

        Item {
            id: content
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            readonly property real innerWidth: Math.max(0, width - 2 * page._margin)
            // Tiles at most 340 wide and 286 high, 16 px apart.
            readonly property real cellWidth: GridColumns.step(innerWidth, 340, page._gap)
            readonly property real cellHeight: 286 + page._gap

            component ShimmerCard: Rectangle {
                // _UserListShimmerCard
                objectName: "userListShimmerCard"
                radius: 20
                color: Theme.fill04Color
                Column {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    Rectangle { width: parent.width; height: 156; radius: 14; color: Theme.fill05Color }
                    Rectangle { width: parent.width * 0.6; height: 16; radius: 8; color: Theme.fill05Color }
                    Rectangle { width: parent.width; height: 14; radius: 7; color: Theme.fill05Color }
                    Rectangle { width: parent.width; height: 38; radius: 10; color: Theme.fill05Color }
                }
                // One light band over the whole card, once every 3 seconds.
                Shimmer {
                    objectName: "userListShimmerSweep"
                    anchors.fill: parent
                    radius: parent.radius
                    cycle: 3000
                }
            }

            GridView {
                id: shimmer
                objectName: "userListsShimmer"
                visible: page.kind === UserListsKinds.Initial || page.kind === UserListsKinds.Loading
                x: page._margin - page._gap
                width: content.innerWidth + page._gap
                height: content.height
                interactive: false
                cellWidth: content.cellWidth
                cellHeight: content.cellHeight
                model: visible ? 10 : 0
                delegate: Item {
                    width: shimmer.cellWidth
                    height: shimmer.cellHeight
                    ShimmerCard {
                        x: page._gap
                        width: shimmer.cellWidth - page._gap
                        height: 286
                    }
                }
            }

            GridView {
                id: grid
                objectName: "userListsGrid"
                visible: page._gridShown
                x: page._margin - page._gap
                width: content.innerWidth + page._gap
                height: content.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                cellWidth: content.cellWidth
                cellHeight: content.cellHeight
                // Cards are made only in view: each one made asks for its previews.
                cacheBuffer: 0
                model: page.controller ? page.controller.lists : null
                // Three placeholder cards follow while a later page loads; 48 px after the last row.
                footer: Item {
                    width: grid.width
                    height: (page.kind === UserListsKinds.LoadingMore ? content.cellHeight : 0) + 48 - page._gap
                    Row {
                        objectName: "userListsLoadingMore"
                        visible: page.kind === UserListsKinds.LoadingMore
                        x: page._gap
                        spacing: page._gap
                        Repeater {
                            model: parent.visible ? 3 : 0
                            ShimmerCard {
                                width: content.cellWidth - page._gap
                                height: 286
                            }
                        }
                    }
                }

                delegate: Item {
                    id: cell
                    required property var modelData
                    readonly property real listId: modelData.id
                    width: grid.cellWidth
                    height: grid.cellHeight
                    Component.onCompleted: {
                        if (page.controller)
                            page.controller.wantPreview(cell.listId)
                    }
                    Component.onDestruction: {
                        if (page.controller)
                            page.controller.dropPreview(cell.listId)
                    }

                    UserListCard {
                        x: page._gap
                        width: grid.cellWidth - page._gap
                        height: 286
                        list: cell.modelData
                        busy: page.busyListId !== 0 && page.busyListId === cell.modelData.id
                        viewAction: function () { page._onViewTap(cell.modelData) }
                        editAction: function () { page._onEditTap(cell.modelData) }
                        deleteAction: function () { page._onDeleteTap(cell.modelData) }
                    }
                }

                onContentYChanged: page._maybeLoadMore()
                onCountChanged: Qt.callLater(page._maybeLoadMore)
                Component.onCompleted: Qt.callLater(page._maybeLoadMore)
                onHeightChanged: Qt.callLater(page._maybeLoadMore)
                onWidthChanged: Qt.callLater(page._maybeLoadMore)
                onVisibleChanged: Qt.callLater(page._maybeLoadMore)
            }

            VelmoraEmptyState {
                objectName: "userListsEmpty"
                anchors.fill: parent
                visible: page.kind === UserListsKinds.Success && page.listCount === 0
                message: "نتیجه ای برای لیست فیلم های شما پیدا نشد."
            }

            ErrorRetry {
                objectName: "userListsError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * page._margin, 520)
                visible: page.kind === UserListsKinds.Error
                message: page.blocState && page.kind === UserListsKinds.Error ? page.blocState.message : ""
                onRetry: {
                    if (page.controller)
                        page.controller.load()
                }
            }
        }
    }
}
