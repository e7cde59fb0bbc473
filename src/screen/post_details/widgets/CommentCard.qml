import QtQuick
import QtQuick.Layouts
import Velmora

// One top-level comment: the author and date, the body behind its spoiler mask until
// revealed, the counts, and the replies one level deep (always shown in full).
Rectangle {
    id: card
    objectName: "commentCard"
    required property var modelData
    property Item page: null
    readonly property var comment: modelData
    readonly property bool masked: comment.hasSpoil && !(page && page.revealed[String(comment.id)] === true)

    implicitHeight: column.implicitHeight + 32
    radius: 20
    color: Theme.fill04Color
    border.color: Theme.line08Color

    component Header: RowLayout {
        property var comment
        spacing: 12
        MixedText {
            objectName: "commentAuthor"
            Layout.fillWidth: true
            value: parent.comment.author
            elide: Text.ElideRight
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.heading
            font.weight: Font.Bold
        }
        Text {
            objectName: "commentDate"
            visible: text !== ""
            text: parent.comment.date
            textFormat: Text.PlainText
            color: Theme.text60Color
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleSmall
        }
    }

    component VoteChip: Rectangle {
        id: chipBox
        objectName: "voteChip"
        property string icon
        property var count
        property bool lit
        implicitWidth: voteRow.implicitWidth + 20
        implicitHeight: 32
        width: implicitWidth
        height: implicitHeight
        radius: 10
        color: lit ? Theme.blue14Color : Theme.fill05Color
        Row {
            id: voteRow
            anchors.centerIn: parent
            spacing: 6
            SvgIcon {
                width: 16; height: 16
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/qt/qml/Velmora/assets/img/" + chipBox.icon
                color: chipBox.lit ? Theme.blueColor : Theme.text70Color
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chipBox.count
                color: chipBox.lit ? Theme.blueColor : Theme.text70Color
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
            }
        }
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        anchors.topMargin: 16
        // Each part names the space above it: the replies are 12 px apart, not 16.
        spacing: 0

        Header { Layout.fillWidth: true; comment: card.comment }

        Text {
            objectName: "commentBody"
            Layout.fillWidth: true
            Layout.topMargin: 16
            visible: !card.masked
            text: card.comment.content
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            // A justified single line would start at the left edge.
            horizontalAlignment: lineCount > 1 ? Text.AlignJustify : TextAlign.right(LayoutMirroring.enabled)
            lineHeight: 2
            color: Theme.text86Color
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
        }

        Rectangle {
            objectName: "spoilerMask"
            Layout.fillWidth: true
            Layout.topMargin: 16
            visible: card.masked
            implicitHeight: maskColumn.implicitHeight + 32
            radius: 16
            color: "transparent"
            border.width: 2
            border.color: Theme.blue50Color
            Column {
                id: maskColumn
                anchors.centerIn: parent
                spacing: 6
                SvgIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 54; height: 54
                    source: "qrc:/qt/qml/Velmora/assets/img/baseline_visibility_off_24.svg"
                    color: Theme.blueColor
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "این نظر شامل اسپویلر است"
                    color: Theme.blueColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleSmall
                    font.weight: Font.Bold
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "برای مشاهده ضربه بزنید"
                    color: Theme.text60Color
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: card.page.reveal(card.comment.id)
            }
        }

        // Counts: likes (highlighted only when they outnumber dislikes), dislikes, replies.
        // Anchored rather than a RowLayout: a nested layout whose children arrive while the
        // page's lower sections are still being built can stay unarranged, piling the row up.
        Item {
            objectName: "commentActions"
            Layout.fillWidth: true
            Layout.topMargin: 16
            implicitHeight: Math.max(likeChip.implicitHeight, replyCount.implicitHeight)
            VoteChip {
                id: likeChip
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                icon: "hero_like.svg"
                count: card.comment.likes
                lit: card.comment.likesHighlighted
            }
            VoteChip {
                anchors.left: likeChip.right
                anchors.leftMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                icon: "hero_dislike.svg"
                count: card.comment.dislikes
                lit: false
            }
            Text {
                id: replyCount
                objectName: "replyCount"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.comment.replies.length + " پاسخ"
                color: Theme.blueColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.titleSmall
            }
        }

        Repeater {
            model: card.comment.replies
            delegate: Item {
                id: reply
                required property var modelData
                required property int index
                objectName: "commentReply"
                Layout.fillWidth: true
                Layout.topMargin: index === 0 ? 16 : 0
                Layout.bottomMargin: 12
                implicitHeight: replyBox.implicitHeight
                Rectangle {
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.leftMargin: 18
                    width: 4
                    radius: 2
                    color: Theme.blueColor
                }
                Rectangle {
                    id: replyBox
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 30
                    implicitHeight: replyColumn.implicitHeight + 48
                    radius: 16
                    color: Theme.fill06Color
                    ColumnLayout {
                        id: replyColumn
                        anchors.fill: parent
                        anchors.margins: 24
                        spacing: 16
                        Header { Layout.fillWidth: true; comment: reply.modelData }
                        Text {
                            Layout.fillWidth: true
                            text: reply.modelData.content
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            horizontalAlignment: lineCount > 1 ? Text.AlignJustify : TextAlign.right(LayoutMirroring.enabled)
                            lineHeight: 2
                            color: Theme.text80Color
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodyMedium
                        }
                    }
                }
            }
        }
    }
}
