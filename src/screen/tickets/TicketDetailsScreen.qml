import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// One ticket or report as a conversation: the header, the bubbles from the bottom up, and the
// composer while the ticket is open. Every reply is plain text.
Rectangle {
    id: page
    objectName: "ticketDetailsScreen"
    property var routeEntry
    property TicketDetailsBloc controller

    readonly property var blocState: controller ? controller.state : null
    readonly property int kind: blocState ? blocState.kind : TicketDetailsKinds.Initial
    readonly property bool loaded: kind === TicketDetailsKinds.Loaded

    color: Theme.pageBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    FeedbackRelay { id: feedback }

    Connections {
        target: page.controller
        function onStateChanged() {
            const s = page.blocState
            const isLoaded = s.kind === TicketDetailsKinds.Loaded
            if (isLoaded && s.replySent) {
                composer.text = ""
                chat.keepEnd = true
            }
            if (feedback.take(isLoaded, s.hasFeedback, s.feedbackMessage)) {
                Snackbar.showVelmoraSnackbar(page, s.feedbackMessage)
                page.controller.clearFeedback()
            }
        }
    }

    function _send() {
        if (!page.loaded || page.blocState.isSending)
            return
        page.forceActiveFocus()
        page.controller.reply(composer.text)
    }

    LoadingWidget {
        objectName: "ticketDetailsLoading"
        anchors.centerIn: parent
        showText: true
        visible: page.kind === TicketDetailsKinds.Initial || page.kind === TicketDetailsKinds.Loading
    }

    ErrorRetry {
        objectName: "ticketDetailsError"
        filled: true
        anchors.centerIn: parent
        width: Math.min(parent.width - 96, 520)
        visible: page.kind === TicketDetailsKinds.Error
        message: visible ? page.blocState.message : ""
        buttonText: "بازگشت"
        onRetry: Router.pop()
    }

    // _TicketChatCard
    Rectangle {
        id: card
        objectName: "ticketChatCard"
        visible: page.loaded
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(0, Math.min(page.width - 96, 937))
        height: Math.max(0, page.height - 48)
        radius: 24
        color: "#10101A"
        clip: true

        Image {
            anchors.fill: parent
            source: "qrc:/qt/qml/Velmora/assets/img/ticket_chat_bg.png"
            fillMode: Image.PreserveAspectCrop
            opacity: 0.2
        }
        Rectangle {
            anchors.fill: parent
            radius: card.radius
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.10) }
                GradientStop { position: 0.5; color: Qt.rgba(0.05, 0.05, 0.08, 0.6) }
                GradientStop { position: 1; color: Qt.rgba(0.03, 0.03, 0.05, 0.9) }
            }
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 32
            spacing: 20

            // _ChatHeader: left to right.
            RowLayout {
                objectName: "chatHeader"
                Layout.fillWidth: true
                // The whole header, the title's column too: unmirrored, the title keeps the right edge.
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                spacing: 16

                AbstractButton {
                    id: back
                    objectName: "chatBack"
                    Layout.alignment: Qt.AlignTop
                    focusPolicy: Qt.NoFocus
                    onClicked: Router.pop()
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    background: Item {}
                    contentItem: Row {
                        spacing: 8
                        SvgIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 15
                            height: 12
                            source: "qrc:/qt/qml/Velmora/assets/img/ic_ticket_back_arrow.svg"
                        }
                        Text {
                            text: "بازگشت به پشتیبانی"
                            color: back.hovered ? "white" : Theme.text70Color
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodyMedium
                        }
                    }
                }

                Column {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        objectName: "chatTitle"
                        width: parent.width
                        horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
                        text: page.loaded ? page.blocState.title : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.titleMedium
                        font.weight: Font.Bold
                    }
                    // _TicketStatusChip
                    StatusPill {
                        objectName: "chatStatus"
                        anchors.right: parent.right
                        style: page.loaded ? page.blocState.statusStyle : null
                    }
                }
            }

            Item {
                id: messageArea
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property var messages: page.loaded ? page.blocState.messages : []

                Text {
                    objectName: "chatEmpty"
                    anchors.centerIn: parent
                    visible: messageArea.messages.length === 0
                    text: "هنوز پیامی ثبت نشده است."
                    color: Theme.text50Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelLarge
                }

                // Starts at the bottom and scrolls up towards the first message.
                ListView {
                    id: chat
                    objectName: "chatList"
                    anchors.fill: parent
                    visible: messageArea.messages.length > 0
                    clip: true
                    spacing: 12
                    verticalLayoutDirection: ListView.BottomToTop
                    boundsBehavior: Flickable.StopAtBounds
                    model: messageArea.messages.slice().reverse()
                    // After the user's own reply the newest bubble stays in view: the new
                    // model's delegates are made and measured after the state arrives, so
                    // the view follows its content until the user scrolls it.
                    property bool keepEnd: false
                    function showEnd() {
                        if (keepEnd)
                            positionViewAtBeginning()
                    }
                    onKeepEndChanged: Qt.callLater(showEnd)
                    onCountChanged: Qt.callLater(showEnd)
                    onContentHeightChanged: Qt.callLater(showEnd)
                    onMovementStarted: keepEnd = false
                    delegate: MessageBubble {
                        required property var modelData
                        message: modelData
                        areaWidth: chat.width
                    }
                }
            }

            // _ClosedTicketBanner
            Rectangle {
                objectName: "closedBanner"
                Layout.fillWidth: true
                visible: page.loaded && page.blocState.isClosed
                implicitHeight: 54
                radius: 14
                color: Theme.green08Color
                border.width: 1
                border.color: Qt.rgba(0.29, 0.87, 0.5, 0.4)
                Text {
                    anchors.centerIn: parent
                    text: "این تیکت بسته شده است"
                    color: Theme.activeGreenColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelLarge
                    font.weight: Font.DemiBold
                }
            }

            // _ComposerBar: left to right, the send button at the left.
            RowLayout {
                objectName: "composerBar"
                Layout.fillWidth: true
                visible: page.loaded && !page.blocState.isClosed
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: false
                spacing: 12

                AbstractButton {
                    id: send
                    objectName: "composerSend"
                    readonly property bool sending: page.loaded && page.blocState.isSending
                    Layout.preferredWidth: 110
                    Layout.preferredHeight: 54
                    focusPolicy: Qt.NoFocus
                    onClicked: page._send()
                    HoverHandler { cursorShape: send.sending ? Qt.ArrowCursor : Qt.PointingHandCursor }
                    background: Rectangle {
                        radius: 14
                        color: send.hovered && !send.sending ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor
                    }
                    contentItem: Item {
                        Text {
                            anchors.centerIn: parent
                            visible: !send.sending
                            text: "ارسال"
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.labelLarge
                            font.weight: Font.Bold
                        }
                        Spinner {
                            anchors.centerIn: parent
                            visible: send.sending
                            running: visible
                            size: 24
                            stroke: 2
                            color: "white"
                        }
                    }
                }

                VelmoraTextField {
                    id: composer
                    objectName: "composerInput"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 54
                    placeholderText: "پیام خود را بنویسید ..."
                    font.pixelSize: Theme.labelLarge
                    onAccepted: page._send()
                    background: Rectangle {
                        radius: 14
                        color: Qt.rgba(0.06, 0.06, 0.1, 0.9)
                        border.width: 1
                        border.color: composer.activeFocus ? Theme.blueColor : Theme.line10Color
                    }
                }
            }
        }
    }

    // _MessageBubble: support at the left edge, the user at the right.
    component MessageBubble: Item {
        id: bubbleRow
        property var message
        property real areaWidth
        readonly property bool fromSupport: message ? message.fromSupport : false
        readonly property real maxWidth: Math.max(240, Math.min(520, areaWidth * 0.62))
        width: areaWidth
        height: bubble.height
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: false

        // The text laid out at the widest a bubble may be: its longest line is what it needs.
        Text {
            id: measure
            visible: false
            width: bubbleRow.maxWidth - 32
            font: content.font
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: bubbleRow.message ? bubbleRow.message.content : ""
        }

        Rectangle {
            id: bubble
            objectName: "messageBubble"
            x: bubbleRow.fromSupport ? 0 : bubbleRow.width - width
            width: Math.min(bubbleRow.maxWidth, Math.ceil(Math.max(measure.contentWidth, author.implicitWidth, time.implicitWidth)) + 32)
            height: column.implicitHeight + 24
            radius: 18
            readonly property color startColor: bubbleRow.fromSupport ? "#1E1E2C" : "#075985"
            readonly property color endColor: bubbleRow.fromSupport ? "#14141E" : Theme.cardColor
            // The gradient's colour at a fraction of the width.
            function shade(t) {
                return Qt.rgba(startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
                               startColor.b + (endColor.b - startColor.b) * t, 1)
            }
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: bubble.startColor }
                GradientStop { position: 1; color: bubble.endColor }
            }

            // The square corner: bottom-left for support, bottom-right for the user; it carries
            // on the bubble's own gradient so no patch shows.
            Rectangle {
                id: corner
                objectName: "bubbleCorner"
                width: 18
                height: 18
                anchors.bottom: parent.bottom
                x: bubbleRow.fromSupport ? 0 : parent.width - width
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: bubble.shade(corner.x / bubble.width) }
                    GradientStop { position: 1; color: bubble.shade((corner.x + corner.width) / bubble.width) }
                }
            }

            Column {
                id: column
                x: 16
                y: 12
                width: bubble.width - 32
                spacing: 6
                Text {
                    id: author
                    objectName: "messageAuthor"
                    width: parent.width
                    horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
                    text: bubbleRow.message ? bubbleRow.message.author : ""
                    textFormat: Text.PlainText
                    color: Theme.text50Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmall
                }
                Text {
                    id: content
                    objectName: "messageContent"
                    width: parent.width
                    horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
                    text: bubbleRow.message ? bubbleRow.message.content : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleSmall
                    LayoutMirroring.enabled: true
                }
                Text {
                    id: time
                    objectName: "messageTime"
                    width: parent.width
                    horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
                    text: bubbleRow.message ? bubbleRow.message.time : ""
                    textFormat: Text.PlainText
                    color: Theme.text40Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.caption
                }
            }
        }
    }
}
