import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// One title: the hero, the cast, the comments, the load error and the related titles, in
// one vertical scroll, all drawn from the page's controller. The composer's text and the
// revealed spoilers live here, so a new state keeps them.
Rectangle {
    id: page
    objectName: "postDetailsScreen"
    property var routeEntry
    property PostDetailsBloc controller

    readonly property var blocState: controller ? controller.state : null
    readonly property bool isView: blocState ? blocState.isView : false
    readonly property bool detailsLoading: blocState ? blocState.isDetailsLoading : false
    property string commentText: ""
    property var revealed: ({})

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    function reveal(commentId) {
        const next = Object.assign({}, page.revealed)
        next[String(commentId)] = true
        page.revealed = next
    }

    Connections {
        target: page.controller
        function onErrorSnackbar(message) { Snackbar.showVelmoraSnackbar(page, message) }
        // The composer was cleared at the send: a refused text comes back when it is still empty.
        function onCommentFailed(message, text) {
            Snackbar.showVelmoraSnackbar(page, message)
            if (page.commentText.trim() === "")
                page.commentText = text
        }
    }

    // Before the first view state.
    LoadingWidget {
        objectName: "postDetailsSpinner"
        anchors.centerIn: parent
        visible: !page.isView
    }
    VelmoraBackButton {
        visible: !page.isView
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.left: parent.left
        anchors.leftMargin: 24
    }

    Flickable {
        id: scroller
        objectName: "postDetailsScroll"
        anchors.fill: parent
        visible: page.isView
        contentWidth: width
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: body
            width: scroller.width
            spacing: 0

            PostDetailsHero {
                Layout.fillWidth: true
                view: page.blocState
                controller: page.controller
                onReportRequested: PostDetailsActions.showPostReportDialog(page, page.blocState.postId)
                onWatchStatusRequested: page.openWatchStatus()
                onPlayRequested: function (continueWatch) {
                    if (continueWatch)
                        TitlePlayFlows.openContinueWatch(page, page.controller)
                    else
                        TitlePlayFlows.openOnlinePlay(page, page.controller)
                }
                onEpisodesRequested: TitlePlayFlows.openOnlinePlay(page, page.controller)
                onDownloadRequested: TitlePlayFlows.showPostDownloadOverlay(page, page.controller)
            }

            // The cast, the comments and the related titles are made after the page's first
            // frame, in slices between frames, so the entry shows the hero at once.
            Loader {
                objectName: "postDetailsLower"
                Layout.fillWidth: true
                Layout.leftMargin: 72
                Layout.rightMargin: 72
                Layout.topMargin: 34
                Layout.bottomMargin: 80
                asynchronous: true
                active: page.firstFrameShown
                sourceComponent: lowerSectionsView
            }
        }
    }

    // Set by the first frame that shows the page.
    property bool firstFrameShown: false
    Connections {
        target: page.Window.window
        enabled: !page.firstFrameShown && page.visible
        function onFrameSwapped() { page.firstFrameShown = true }
    }

    Component {
        id: lowerSectionsView
        ColumnLayout {
            id: lowerColumn
            objectName: "postDetailsLowerSections"
            // Inside the comments section "page" names its own property.
            readonly property Item titlePage: page
            spacing: 0

            // Cast.
            Text {
                text: "لیست بازیگران"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.heading
                font.weight: Font.Bold
            }
            Item {
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.preferredHeight: 180
                readonly property var cast: castRows.value
                StableList {
                    id: castRows
                    source: page.blocState ? page.blocState.cast : []
                }

                ListView {
                    id: castList
                    objectName: "castList"
                    anchors.fill: parent
                    orientation: ListView.Horizontal
                    spacing: 16
                    cacheBuffer: 2000
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: page.detailsLoading ? 8 : parent.cast
                    delegate: page.detailsLoading ? castShimmer : castItem
                }
                Text {
                    objectName: "noCast"
                    visible: !page.detailsLoading && parent.cast.length === 0
                    anchors.left: parent.left
                    text: "بازیگری ثبت نشده است"
                    color: "grey"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.label
                }
            }

            PostDetailsCommentsSection {
                Layout.fillWidth: true
                Layout.topMargin: 30
                view: lowerColumn.titlePage.blocState
                page: lowerColumn.titlePage
                onSubmit: function (text) { lowerColumn.titlePage.controller.submitComment(lowerColumn.titlePage.blocState.postId, text) }
                onMore: lowerColumn.titlePage.controller.loadMoreComments(lowerColumn.titlePage.blocState.postId)
            }

            Text {
                objectName: "detailsError"
                Layout.fillWidth: true
                Layout.topMargin: 16
                visible: text !== ""
                text: page.blocState ? page.blocState.detailsError : ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.failedColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.label
            }

            // Related titles.
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 30
                Layout.preferredHeight: 1
                color: Theme.fill08Color
            }
            Text {
                Layout.topMargin: 26
                text: "محتوای مشابه"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subtitle
                font.weight: Font.Bold
            }
            Item {
                Layout.fillWidth: true
                Layout.topMargin: 14
                Layout.preferredHeight: 250
                readonly property var related: relatedRows.value
                StableList {
                    id: relatedRows
                    source: page.blocState ? page.blocState.related : []
                }

                ListView {
                    objectName: "relatedList"
                    anchors.fill: parent
                    orientation: ListView.Horizontal
                    spacing: 16
                    cacheBuffer: 2000
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: page.detailsLoading ? 5 : parent.related
                    delegate: page.detailsLoading ? relatedShimmer : relatedItem
                }
                Text {
                    objectName: "noRelated"
                    visible: !page.detailsLoading && parent.related.length === 0
                    anchors.left: parent.left
                    text: "محتوای مشابهی یافت نشد"
                    color: "grey"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.label
                }
            }
        }
    }

    // The tray shows after each enqueue, over the page's lower left corner.
    property bool trayShown: false
    property int seenEnqueueTick: Downloads.manager ? Downloads.manager.enqueueTick : 0
    Connections {
        target: Downloads.manager
        function onStateChanged() {
            if (Downloads.manager.enqueueTick > page.seenEnqueueTick) {
                trayLoader.active = true
                page.trayShown = true
            }
            page.seenEnqueueTick = Downloads.manager.enqueueTick
        }
    }
    // The tray and the watch-status dialog are made the first time they show, so the
    // page's entry makes only what it shows. At the lower left corner whatever the text
    // direction: x is never mirrored.
    Loader {
        id: trayLoader
        active: false
        x: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        sourceComponent: PostDownloadsTray {
            visible: page.trayShown && rows.length > 0
            onCloseRequested: page.trayShown = false
        }
    }

    Loader {
        id: watchStatusLoader
        active: false
        sourceComponent: PostWatchStatusDialog {
            parent: page
            controller: page.controller
        }
    }
    function openWatchStatus() {
        watchStatusLoader.active = true
        watchStatusLoader.item.show(page.blocState.details, page.blocState.isSeries)
    }

    Component {
        id: castShimmer
        Column {
            width: 120
            spacing: 10
            Shimmer { width: 120; height: 120; radius: 60 }
            Shimmer { anchors.horizontalCenter: parent.horizontalCenter; width: 90; height: 12; radius: 6 }
            Shimmer { anchors.horizontalCenter: parent.horizontalCenter; width: 60; height: 10; radius: 5 }
        }
    }

    Component {
        id: castItem
        AbstractButton {
            FocusMark {}
            id: entry
            objectName: "castItem"
            required property var modelData
            width: 120
            height: 180
            onClicked: {
                if (entry.modelData.taxonomy !== "")
                    Router.push("/taxonomy-posts", PostDetailsActions.taxonomyArgs(entry.modelData.taxonomy,
                                                                                   entry.modelData.id, entry.modelData.name))
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: null
            contentItem: Column {
                spacing: 0
                Rectangle {
                    width: 120; height: 120; radius: 60
                    color: "#1b1c22"
                    border.color: Theme.line09Color
                    Text {
                        anchors.centerIn: parent
                        visible: castAvatar.status !== Image.Ready
                        text: entry.modelData.initial
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 36
                        font.weight: Font.Bold
                    }
                    RoundedImage {
                        id: castAvatar
                        anchors.fill: parent
                        anchors.margins: 1
                        radius: 59
                        source: entry.modelData.avatar
                        sourceSize: Qt.size(120, 120)
                    }
                }
                Text {
                    width: 120
                    topPadding: 12
                    text: entry.modelData.name
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                    font.weight: Font.Bold
                }
                Text {
                    width: 120
                    topPadding: 4
                    visible: text !== ""
                    text: entry.modelData.label
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.text48Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmall
                }
            }
        }
    }

    Component {
        id: relatedShimmer
        Column {
            spacing: 7
            Shimmer { width: 138; height: 207; radius: 16 }
            Shimmer { width: 100; height: 12; radius: 6 }
        }
    }

    Component {
        id: relatedItem
        PostWidget {
            required property var modelData
            objectName: "relatedPost"
            width: 138
            posterHeight: 207
            hoverOverlay: true
            post: modelData
        }
    }
}
