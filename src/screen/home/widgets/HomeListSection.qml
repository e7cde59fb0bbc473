import QtQuick
import Velmora

// A titled row of posters: the name and "مشاهده همه" above a horizontal list of cards.
Item {
    id: row
    objectName: "homeListSection"

    // A "list" entry of HomeRules.sections: name, posts, moreArgs.
    property var section
    // Cards beyond the row's view are made ahead of scrolling only when set.
    property bool buildAhead: true
    readonly property var posts: section ? section.posts : []

    implicitHeight: posts.length > 0 ? header.y + header.height + 12 + list.height : 0
    visible: posts.length > 0

    function _onMoreClick() {
        Router.push("/taxonomy-posts", row.section.moreArgs)
    }

    Item {
        id: header
        y: 20
        x: 32
        width: row.width - 64
        height: 32

        Text {
            objectName: "listSectionName"
            anchors.left: parent.left
            anchors.right: viewAll.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: row.section ? row.section.name : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            color: Theme.desktopInkColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subtitle
            font.weight: Font.Bold
        }

        ViewAllButton {
            id: viewAll
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: row._onMoreClick()
        }
    }

    ListView {
        id: list
        objectName: "listSectionPosts"
        y: header.y + header.height + 12
        width: row.width
        height: 292
        orientation: ListView.Horizontal
        spacing: 10
        leftMargin: 32
        rightMargin: 32
        cacheBuffer: row.buildAhead ? 2000 : 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: row.posts

        delegate: PostWidget {
            required property var modelData
            post: modelData
            width: 148
            posterHeight: 222
            showGenres: true
            hoverOverlay: true
        }
    }
}
