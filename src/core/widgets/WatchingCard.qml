import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The continue-watching card of a PlayStatus: image, play icon, progress from the start edge,
// the title and the remaining time. A tap pushes the title page with the card's post.
AbstractButton {
    id: card
    objectName: "watchingCard"
    property var playStatus

    readonly property var post: playStatus ? playStatus.post : undefined
    readonly property string imageUrl: post ? (post.bgThumbnail !== "" ? post.bgThumbnail : post.thumbnail) : ""
    readonly property real progress: playStatus ? Math.max(0, Math.min(1, playStatus.watchPercentage / 100)) : 0
    readonly property string remainingTime: playStatus ? playStatus.remainingTime : ""

    padding: 0
    focusPolicy: Qt.NoFocus
    implicitWidth: 280
    implicitHeight: 220
    onClicked: Router.push(Routes.postDetails, card.post)

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: 16
        color: Theme.watchingCardColor
    }

    contentItem: RoundedClip {
        radius: 16

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Item {
                id: imageArea
                objectName: "watchingImageArea"
                Layout.fillWidth: true
                Layout.fillHeight: true

                Rectangle {
                    anchors.fill: parent
                    color: Theme.watchingEmptyColor
                    visible: card.imageUrl === "" || image.status === Image.Error
                }

                Image {
                    id: image
                    objectName: "watchingImage"
                    anchors.fill: parent
                    source: card.imageUrl
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    cache: true
                    sourceSize: Qt.size(Math.ceil(width * 2), Math.ceil(height * 2))
                    visible: status === Image.Ready
                }

                Shimmer {
                    anchors.fill: parent
                    radius: 0
                    visible: image.status === Image.Loading
                }

                Rectangle {
                    anchors.centerIn: parent
                    width: 42
                    height: 42
                    radius: 21
                    color: Theme.playCircleColor

                    SvgIcon {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        source: "qrc:/qt/qml/Velmora/assets/img/play_rounded.svg"
                        color: "white"
                    }
                }

                Rectangle {
                    objectName: "progressTrack"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 4
                    color: Qt.rgba(1, 1, 1, 0.15)

                    // Anchored to the start edge: the right edge in the right-to-left layout.
                    Rectangle {
                        objectName: "progressFill"
                        anchors.left: parent.left
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        width: parent.width * card.progress
                        color: Theme.blueColor
                    }
                }
            }

            Column {
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                spacing: 4

                Text {
                    objectName: "watchingTitle"
                    width: parent.width
                    text: card.post ? card.post.displayTitle : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.watchingTitleColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelLarge // 14.5 px: pixel sizes are whole
                    font.weight: Font.Bold
                }

                Text {
                    objectName: "watchingRemaining"
                    width: parent.width
                    visible: card.remainingTime !== ""
                    text: card.remainingTime + " مانده"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.watchingMutedColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmall
                }
            }
        }

        // The ink of a press.
        Rectangle {
            anchors.fill: parent
            color: "white"
            opacity: card.pressed ? 0.08 : card.hovered ? 0.03 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: 1
        border.color: Theme.line06Color
    }
}
