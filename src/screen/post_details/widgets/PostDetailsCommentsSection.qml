import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The comments: the heading, the composer, then placeholders, the threaded cards with
// "بیشتر", or the empty line. Spoiler reveals are kept by comment id on the page, so a new
// state does not mask a revealed card again.
ColumnLayout {
    id: section
    objectName: "commentsSection"
    property var view: null
    // The page's composer text and reveals.
    property Item page: null
    signal submit(string text)
    signal more()

    readonly property bool loading: view ? view.isCommentsLoading : true
    readonly property bool sending: view ? view.isSubmittingComment : false
    readonly property var threads: view ? view.commentThreads : []

    spacing: 0

    function _submit() {
        if (section.sending)
            return
        const text = section.page.commentText.trim()
        if (text === "")
            return
        section.submit(text)
        section.page.commentText = ""
    }

    Text {
        text: "نظرات کاربران"
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.heading
        font.weight: Font.Bold
    }

    // Composer: the avatar, the field and the send button.
    RowLayout {
        objectName: "commentComposer"
        Layout.topMargin: 16
        Layout.bottomMargin: 16
        Layout.fillWidth: true
        spacing: 12

        Rectangle {
            id: avatar
            objectName: "composerAvatar"
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: "transparent"
            GradientCircle {
                objectName: "composerAvatarFill"
                anchors.fill: parent
            }
            Text {
                objectName: "composerInitial"
                anchors.centerIn: parent
                visible: avatarImage.status !== Image.Ready
                text: Widgets.firstGrapheme(TempDb.username) !== "" ? Widgets.firstGrapheme(TempDb.username) : "ک"
                textFormat: Text.PlainText
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
                font.weight: Font.ExtraBold
            }
            RoundedImage {
                id: avatarImage
                anchors.fill: parent
                radius: 20
                source: TempDb.avatar
                sourceSize: Qt.size(40, 40)
            }
        }

        VelmoraTextField {
            id: field
            objectName: "commentField"
            Layout.fillWidth: true
            implicitHeight: 44
            text: section.page ? section.page.commentText : ""
            onTextEdited: section.page.commentText = text
            onAccepted: section._submit()
            placeholderText: "نظر خود را بنویسید"
            placeholderTextColor: Theme.text40Color
            leftPadding: 14
            rightPadding: 14
            background: Rectangle {
                radius: 12
                color: Theme.fill06Color
                border.width: field.activeFocus ? 2 : 0
                border.color: Theme.desktopMutedColor
            }
        }

        Button {
            FocusMark {}
            id: send
            objectName: "commentSend"
            implicitHeight: 44
            implicitWidth: 124
            onClicked: section._submit()
            HoverHandler { cursorShape: section.sending ? Qt.ArrowCursor : Qt.PointingHandCursor }
            background: Rectangle { radius: 12; color: Theme.blueColor }
            contentItem: Item {
                Text {
                    anchors.centerIn: parent
                    visible: !section.sending
                    text: "ارسال دیدگاه"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                    font.weight: Font.DemiBold
                }
                Spinner {
                    anchors.centerIn: parent
                    visible: section.sending
                    running: section.sending
                    size: 22
                    stroke: 2
                    color: "white"
                }
            }
        }
    }

    // The placeholders and cards come and go with every state: a Column lets go of a
    // removed row at once, where Qt 6.4's layouts can still measure it while it is deleted.
    Column {
        objectName: "commentRows"
        Layout.fillWidth: true
        spacing: 16
        bottomPadding: section.loading || section.threads.length > 0 ? 16 : 0

        Repeater {
            model: section.loading ? 3 : 0
            Shimmer {
                width: parent.width
                height: 150
                radius: 20
            }
        }

        Repeater {
            objectName: "commentCards"
            model: section.loading ? [] : section.threads
            delegate: CommentCard {
                width: parent.width
                page: section.page
            }
        }
    }

    Item {
        objectName: "moreComments"
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        visible: !section.loading && section.threads.length > 0 && section.view && section.view.hasMoreComments
        readonly property bool busy: section.view ? section.view.isLoadingMoreComments : false
        Text {
            id: moreText
            anchors.centerIn: parent
            visible: !parent.busy
            text: "بیشتر"
            color: Theme.blueColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.labelLarge
            font.weight: Font.DemiBold
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                cursorShape: Qt.PointingHandCursor
                onClicked: section.more()
            }
        }
        Spinner {
            anchors.centerIn: parent
            visible: parent.busy
            running: parent.busy
            size: 24
            stroke: 2
            color: "white"
        }
    }

    Text {
        objectName: "noComments"
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        visible: !section.loading && section.threads.length === 0
        text: "هنوز نظری ثبت نشده است"
        color: "grey"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMedium
    }
}
