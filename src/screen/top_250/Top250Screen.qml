import QtQuick
import QtQuick.Controls
import Velmora

// One ranked list, whole: the title, then the grid of ranked cards drawn from the
// controller's state. The page loads the list when it opens and from its retry button.
Rectangle {
    id: page
    objectName: "top250Screen"
    property var routeEntry
    property Top250Bloc controller
    property string title

    readonly property var blocState: controller ? controller.state : null
    readonly property int kind: blocState ? blocState.kind : Top250Kinds.Initial
    readonly property int postCount: controller ? controller.posts.count : 0

    readonly property int _side: 32
    readonly property int _gap: 14
    readonly property int columns: Top250Rules.columns(content.width - 2 * _side)
    readonly property real cellWidth: (content.width - 2 * _side - (columns - 1) * _gap) / columns

    color: Theme.sidebarBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (page.controller)
            page.controller.load()
    }

    Text {
        id: heading
        objectName: "top250Title"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        text: page.title
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.titleMedium
        font.weight: Font.Bold
    }

    Item {
        id: content
        objectName: "top250Content"
        anchors.top: heading.bottom
        anchors.topMargin: 32
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        // _Top250GridShimmer: columns x 4 placeholders, not scrolling.
        Grid {
            objectName: "top250Shimmer"
            x: page._side
            width: content.width - 2 * page._side
            visible: page.kind === Top250Kinds.Initial || page.kind === Top250Kinds.Loading
            columns: page.columns
            columnSpacing: page._gap
            rowSpacing: page._gap
            clip: true

            Repeater {
                model: parent.visible ? page.columns * 4 : 0
                Top250CardShimmer {
                    width: page.cellWidth
                    height: 176
                }
            }
        }

        // _Top250Grid
        GridView {
            id: grid
            objectName: "top250Grid"
            visible: page.kind === Top250Kinds.Success && page.postCount > 0
            x: page._side
            width: content.width - 2 * page._side + page._gap
            height: content.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: page.cellWidth + page._gap
            cellHeight: 176 + page._gap
            cacheBuffer: 400
            model: page.controller ? page.controller.posts : null
            footer: Item { width: grid.width; height: 48 - page._gap }

            delegate: Item {
                id: cell
                required property var modelData
                required property int index
                width: grid.cellWidth
                height: grid.cellHeight

                Top250Card {
                    width: page.cellWidth
                    height: 176
                    post: cell.modelData
                    rank: cell.index + 1
                }
            }
        }

        Text {
            objectName: "top250Empty"
            anchors.centerIn: parent
            visible: page.kind === Top250Kinds.Success && page.postCount === 0
            text: "موردی یافت نشد"
            color: Theme.text48Color
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleSmall
        }

        Column {
            objectName: "top250Error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 64, 520)
            visible: page.kind === Top250Kinds.Error
            spacing: 12

            Text {
                objectName: "top250ErrorMessage"
                width: parent.width
                text: page.blocState && page.kind === Top250Kinds.Error ? page.blocState.message : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Theme.text48Color
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelLarge
            }

            AbstractButton {
                id: retry
                objectName: "top250Retry"
                anchors.horizontalCenter: parent.horizontalCenter
                focusPolicy: Qt.NoFocus
                padding: 8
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
