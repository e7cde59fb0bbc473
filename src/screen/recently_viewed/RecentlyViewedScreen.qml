import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// Recently viewed: the header with clear all, then a responsive grid of wide cards drawn from
// the controller's state. Every removal is confirmed first; the grid asks for more within
// 240 px of its end, and at once when it cannot scroll yet.
Rectangle {
    id: page
    objectName: "recentlyViewedScreen"
    property var routeEntry
    property RecentlyViewedBloc controller

    readonly property var blocState: controller ? controller.state : null
    readonly property int kind: blocState ? blocState.kind : RecentlyViewedKinds.Initial
    readonly property int itemCount: controller ? controller.items.count : 0
    readonly property bool isSuccess: kind === RecentlyViewedKinds.Success
    readonly property bool isBusy: isSuccess && blocState.isBusy
    readonly property bool clearing: isSuccess && blocState.isClearingAll
    readonly property bool _gridShown: (isSuccess && itemCount > 0 && !clearing) || kind === RecentlyViewedKinds.LoadingMore

    readonly property int _margin: 24
    readonly property int _gap: 16
    readonly property int _rowHeight: 164
    readonly property int columns: controller ? controller.columnsFor(content.innerWidth) : 1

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
            if (feedback.take(s.kind === RecentlyViewedKinds.Success, s.hasFeedback, s.feedbackMessage)) {
                Snackbar.showVelmoraSnackbar(page, s.feedbackMessage)
                page.controller.clearFeedback()
            }
        }
    }

    function _onClearAllTap() {
        Widgets.confirm(page, ShelfDelete.ask(ShelfDelete.question(ShelfDelete.RecentlyViewedClearAll))).then(function (yes) {
            if (yes && page.controller)
                page.controller.clearAll()
        })
    }

    function _onDeleteTap(entry) {
        const id = entry.post.id
        Widgets.confirm(page, ShelfDelete.ask(ShelfDelete.question(ShelfDelete.RecentlyViewedRemove, entry.post.faTitle,
                                                       entry.post.title))).then(function (yes) {
            if (yes && page.controller)
                page.controller.remove(id)
        })
    }

    // _onScroll, with the check for a grid that cannot scroll yet (a first page of 20 can
    // fit a large window).
    function _onScroll() {
        if (!page.controller || !grid.visible)
            return
        if (more.wanted(true, page.blocState !== null && page.blocState.laterPageFailed))
            page.controller.loadMore()
    }

    LoadMoreGate {
        id: more
        pageItem: page
        flickable: grid
        distance: 240
        onGesture: Qt.callLater(page._onScroll)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: page._margin
        spacing: 16

        // _RecentlyViewedHeader
        ShelfHeader {
            objectName: "recentlyViewedHeader"
            Layout.fillWidth: true
            Layout.leftMargin: page._margin
            Layout.rightMargin: page._margin
            title: "مشاهده های اخیر"
            clearAllText: "حذف تمامی مشاهده\u200cهای اخیر"
            clearAllEnabled: page.isSuccess && page.itemCount > 0 && !page.isBusy
            onClearAllClicked: page._onClearAllTap()
        }

        Item {
            id: content
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            readonly property real innerWidth: Math.max(0, width - 2 * page._margin)
            readonly property real cellWidth: Math.floor(innerWidth / page.columns)

            // _RecentlyViewedGridShimmer
            GridView {
                objectName: "recentlyViewedShimmer"
                visible: page.kind === RecentlyViewedKinds.Initial || page.kind === RecentlyViewedKinds.Loading
                x: page._margin
                width: content.innerWidth
                height: content.height
                interactive: false
                cellWidth: content.cellWidth
                cellHeight: page._rowHeight + page._gap
                model: visible ? 8 : 0
                delegate: Item {
                    width: content.cellWidth
                    height: page._rowHeight + page._gap
                    // _RecentlyViewedCardShimmer
                    Shimmer {
                        x: page._gap / 2
                        width: parent.width - page._gap
                        height: page._rowHeight
                        radius: 16
                    }
                }
            }

            // _RecentlyViewedGrid
            GridView {
                id: grid
                objectName: "recentlyViewedGrid"
                visible: page._gridShown
                x: page._margin
                width: content.innerWidth
                height: content.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                cellWidth: content.cellWidth
                cellHeight: page._rowHeight + page._gap
                model: page.controller ? page.controller.items : null

                footer: Row {
                    objectName: "recentlyViewedMoreShimmer"
                    visible: page.kind === RecentlyViewedKinds.LoadingMore
                    height: visible ? page._rowHeight + page._gap : 0
                    Repeater {
                        model: parent.visible ? page.columns : 0
                        Item {
                            width: content.cellWidth
                            height: page._rowHeight
                            Shimmer {
                                x: page._gap / 2
                                width: parent.width - page._gap
                                height: page._rowHeight
                                radius: 16
                            }
                        }
                    }
                }

                delegate: Item {
                    id: cell
                    required property var modelData
                    readonly property bool removing: page.isSuccess && page.blocState.hasBusyPost
                                                    && page.blocState.busyPostId === cell.modelData.post.id
                    width: grid.cellWidth
                    height: grid.cellHeight

                    RecentlyViewedCard {
                        x: page._gap / 2
                        width: parent.width - page._gap
                        height: page._rowHeight
                        entry: cell.modelData
                        opacity: cell.removing ? 0.45 : 1
                        // No single removal without an id: the service reads 0 as "all".
                        removable: !cell.removing && cell.modelData.post.id > 0
                        onRemoveClicked: page._onDeleteTap(cell.modelData)
                    }
                }

                onContentYChanged: page._onScroll()
                onCountChanged: Qt.callLater(page._onScroll)
                onVisibleChanged: Qt.callLater(page._onScroll)
                onHeightChanged: Qt.callLater(page._onScroll)
            }

            Spinner {
                objectName: "recentlyViewedClearing"
                anchors.centerIn: parent
                visible: page.clearing
                running: visible
                size: 40
                stroke: 3
                color: Theme.blueColor
            }

            VelmoraEmptyState {
                objectName: "recentlyViewedEmpty"
                anchors.fill: parent
                visible: page.isSuccess && page.itemCount === 0 && !page.clearing
                message: "نتیجه ای برای مشاهده های اخیر شما پیدا نشد."
            }

            ErrorRetry {
                objectName: "recentlyViewedError"
                filled: true
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * page._margin, 520)
                visible: page.kind === RecentlyViewedKinds.Error
                message: visible ? page.blocState.message : ""
                onRetry: page.controller.load()
            }
        }
    }

    // _RecentlyViewedCard: no action of its own, only its two buttons. Laid out by physical
    // right and left, whatever the direction: the poster at the right, the texts and buttons
    // beside it.
    component RecentlyViewedCard: Rectangle {
        id: card
        objectName: "recentlyViewedCard"
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        property var entry
        property bool removable: false
        signal removeClicked()
        readonly property var post: entry ? entry.post : null
        readonly property string backdrop: post ? (post.bgThumbnail !== "" ? post.bgThumbnail : post.thumbnail) : ""
        readonly property string poster: post ? (post.thumbnail !== "" ? post.thumbnail : post.bgThumbnail) : ""
        readonly property string remaining: entry && page.controller ? page.controller.remainingLabel(entry.remainingTime) : ""

        radius: 16
        color: "#15151F"
        clip: true

        RoundedImage {
            anchors.fill: parent
            radius: card.radius
            source: card.backdrop
            opacity: status === Image.Ready ? 0.5 : 0
        }

        // Transparent at the right edge, black at the left.
        Rectangle {
            anchors.fill: parent
            radius: card.radius
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "black" }
                GradientStop { position: 1; color: "transparent" }
            }
        }

        RoundedImage {
            id: posterImage
            objectName: "recentlyViewedPoster"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: card.poster !== ""
            height: 140
            width: Math.round(140 * 0.67)
            radius: 10
            source: card.poster
        }

        Column {
            anchors.right: posterImage.visible ? posterImage.left : parent.right
            anchors.rightMargin: 14
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.top: parent.top
            anchors.topMargin: 18
            spacing: 6

            Text {
                objectName: "recentlyViewedTitle"
                width: parent.width
                text: card.post ? card.post.displayTitle : ""
                textFormat: Text.PlainText
                horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleSmall
                font.weight: Font.Bold
            }

            Text {
                objectName: "recentlyViewedRemaining"
                width: parent.width
                visible: text !== ""
                text: card.remaining
                textFormat: Text.PlainText
                horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
                elide: Text.ElideRight
                color: Theme.text60Color
                font.family: Theme.fontFamily
                font.pixelSize: Theme.label
            }
        }

        // The open button first, from the right; the trash button to its left.
        Row {
            anchors.right: posterImage.visible ? posterImage.left : parent.right
            anchors.rightMargin: 14
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            layoutDirection: Qt.RightToLeft
            spacing: 8

            AbstractButton {
                id: open
                objectName: "recentlyViewedOpen"
                focusPolicy: Qt.NoFocus
                height: 36
                leftPadding: 12
                rightPadding: 12
                // _openPost: the title page, never the player.
                onClicked: Router.push("/post-details", card.post)

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 10
                    color: open.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor
                }

                contentItem: Row {
                    layoutDirection: Qt.RightToLeft
                    spacing: 6
                    SvgIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        source: "qrc:/qt/qml/Velmora/assets/img/hero_play_circle.svg"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "ادامه تماشا"
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.label
                        font.weight: Font.DemiBold
                    }
                }
            }

            AbstractButton {
                id: trash
                objectName: "recentlyViewedRemove"
                visible: card.removable
                focusPolicy: Qt.NoFocus
                width: 36
                height: 36
                onClicked: card.removeClicked()

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 10
                    color: Qt.rgba(0.96, 0.31, 0.31, trash.hovered ? 0.24 : 0.14)
                }

                contentItem: SvgIcon {
                    width: 18
                    height: 18
                    source: "qrc:/qt/qml/Velmora/assets/img/trash.svg"
                }
            }
        }
    }
}
