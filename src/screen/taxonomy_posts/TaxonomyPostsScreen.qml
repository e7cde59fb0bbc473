import QtQuick
import Velmora

// The paged grid of one taxonomy term or archive. It loads its controller once when it
// opens; the grid asks for more near its end.
Rectangle {
    id: page
    objectName: "taxonomyPostsScreen"
    property var routeEntry
    property TaxonomyPostsBloc controller
    property string title
    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    function maybeLoadMore() {
        if (!controller)
            return
        const state = controller.state
        if (!state.isSuccess || !state.hasMore)
            return
        if (Paging.shouldLoadMore(true, grid.contentY - grid.originY, grid.contentHeight - grid.height, 400))
            controller.loadMore()
    }

    Component.onCompleted: {
        if (controller)
            controller.load()
    }

    Text {
        id: heading
        objectName: "taxonomyTitle"
        anchors { top: parent.top; right: parent.right; left: parent.left; margins: 24 }
        text: page.title
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: 20
        font.bold: true
        textFormat: Text.PlainText
        elide: Text.ElideRight
    }

    GridView {
        id: grid
        objectName: "taxonomyGrid"
        anchors { top: heading.bottom; topMargin: 16; right: parent.right; left: parent.left; bottom: parent.bottom }
        clip: true
        cellWidth: 170
        cellHeight: 266
        model: page.controller ? page.controller.posts : null
        delegate: Item {
            required property var item
            width: grid.cellWidth
            height: grid.cellHeight
            PostWidget {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 162
                post: parent.item
                showGenres: true
            }
        }
        onContentYChanged: page.maybeLoadMore()
        onCountChanged: Qt.callLater(page.maybeLoadMore)
    }
}
