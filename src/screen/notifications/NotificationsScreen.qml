import QtQuick
import QtQuick.Controls
import Velmora

// The notices, page by page: the heading, then the list drawn from the controller's state.
// More is asked only from the list's scrolling, within 240 px of its end.
Rectangle {
    id: page
    objectName: "notificationsScreen"
    property var routeEntry
    property NotificationsBloc controller

    readonly property var blocState: controller ? controller.state : null
    readonly property int kind: blocState ? blocState.kind : NotificationsKinds.Initial
    readonly property bool loadingMore: kind === NotificationsKinds.LoadingMore
    readonly property bool listShown: (kind === NotificationsKinds.Success && controller.items.count > 0) || loadingMore

    color: Theme.sidebarBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (page.controller)
            page.controller.load()
    }

    // Only the list's scrolling asks: a first page too short to scroll asks for nothing more.
    function _onScroll() {
        if (!page.controller || !list.visible || !page.blocState)
            return
        if (more.wanted(page.kind === NotificationsKinds.Success, page.blocState.laterPageFailed))
            page.controller.loadMore()
    }

    LoadMoreGate {
        id: more
        pageItem: page
        flickable: list
        distance: 240
        // At the very end a wheel step moves nothing, yet it is the user's next scroll.
        onGesture: if (list.contentHeight > list.height) Qt.callLater(page._onScroll)
    }

    Text {
        id: heading
        objectName: "notificationsTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24
        text: "اعلان\u200cها"
        color: "white"
        font.family: "vazir"
        font.pixelSize: Theme.titleMedium
        font.weight: Font.Bold
    }

    Item {
        id: content
        anchors.top: heading.bottom
        anchors.topMargin: 24
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 48
        anchors.rightMargin: 48

        LoadingWidget {
            objectName: "notificationsLoading"
            anchors.centerIn: parent
            showText: true
            visible: page.kind === NotificationsKinds.Initial || page.kind === NotificationsKinds.Loading
        }

        // _NotificationsList
        ListView {
            id: list
            objectName: "notificationsList"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 800)
            height: parent.height
            visible: page.listShown
            clip: true
            spacing: 12
            boundsBehavior: Flickable.StopAtBounds
            model: page.controller ? page.controller.items : null

            delegate: NotificationCard {
                required property var modelData
                width: ListView.view.width
                notice: modelData
            }

            footer: Item {
                width: list.width
                height: page.loadingMore ? 24 + 28 + 24 + 48 : 48

                Spinner {
                    objectName: "notificationsLoadingMore"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 24
                    visible: page.loadingMore
                    running: visible
                    size: 28
                    stroke: 2.5
                    color: "white"
                }
            }

            onContentYChanged: page._onScroll()
        }

        VelmoraEmptyState {
            objectName: "notificationsEmpty"
            anchors.fill: parent
            visible: page.kind === NotificationsKinds.Success && page.controller.items.count === 0
            message: "اعلانی برای نمایش وجود ندارد"
        }

        Column {
            objectName: "notificationsError"
            anchors.centerIn: parent
            width: Math.min(parent.width, 520)
            visible: page.kind === NotificationsKinds.Error
            spacing: 16

            Text {
                objectName: "notificationsErrorMessage"
                width: parent.width
                text: page.blocState && page.kind === NotificationsKinds.Error ? page.blocState.message : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Theme.text75Color
                font.family: "vazir"
                font.pixelSize: Theme.titleSmall
            }

            AbstractButton {
                id: retry
                objectName: "notificationsRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                focusPolicy: Qt.NoFocus
                padding: 8
                onClicked: page.controller.load()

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

    // _NotificationCard: read-only.
    component NotificationCard: Rectangle {
        id: card
        objectName: "notificationCard"
        property var notice
        readonly property bool isNew: notice ? notice.isNew : false

        height: column.implicitHeight + 40
        radius: 16
        color: Theme.cardColor
        border.width: 1
        border.color: isNew ? Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.45) : Theme.line06Color

        Column {
            id: column
            x: 20
            y: 20
            width: card.width - 40
            spacing: 0

            Row {
                width: parent.width
                spacing: 10

                Text {
                    objectName: "noticeTitle"
                    width: parent.width - (newPill.visible ? newPill.width + 10 : 0)
                    text: card.notice && card.notice.title !== "" ? card.notice.title : "اعلان"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: "white"
                    font.family: "vazir"
                    font.pixelSize: Theme.titleSmall
                    font.weight: Font.Bold
                }

                Rectangle {
                    id: newPill
                    objectName: "noticeNew"
                    visible: card.isNew
                    width: newText.implicitWidth + 16
                    height: newText.implicitHeight + 6
                    radius: 20
                    color: Theme.blue18Color

                    Text {
                        id: newText
                        anchors.centerIn: parent
                        text: "جدید"
                        color: Theme.blueColor
                        font.family: "vazir"
                        font.pixelSize: Theme.caption
                        font.weight: Font.DemiBold
                    }
                }
            }

            Text {
                objectName: "noticeContent"
                visible: card.notice && card.notice.content !== ""
                width: parent.width
                topPadding: 8
                text: card.notice ? card.notice.content : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.text72Color
                font.family: "vazir"
                font.pixelSize: Theme.bodyMedium
                lineHeightMode: Text.FixedHeight
                lineHeight: 22
            }

            // The age, at the physical left.
            Text {
                objectName: "noticeAge"
                width: parent.width
                topPadding: 12
                LayoutMirroring.enabled: false
                horizontalAlignment: Text.AlignLeft
                text: card.notice ? page.controller.formatDiffTime(card.notice.diffTime) : ""
                color: Theme.text40Color
                font.family: "vazir"
                font.pixelSize: Theme.bodySmall
            }
        }
    }
}
