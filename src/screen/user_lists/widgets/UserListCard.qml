import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// One of the user's lists: the poster header with its backdrop and the fan of the last
// three posters, the title, the id and count, and the view, edit and delete buttons. While
// busy (its deletion runs) the card is dimmed and its buttons do nothing.
Item {
    id: card
    objectName: "userListCard"

    property var list
    property bool busy: false
    property var viewAction: null
    property var editAction: null
    property var deleteAction: null

    readonly property var previews: list ? list.previewThumbnails : []
    readonly property int postsCount: list ? list.postsCount : 0
    readonly property real posterWidth: 93.8
    readonly property real posterStep: 29.8
    // At least one poster: an empty one when the list has none.
    readonly property int fanCount: Math.max(1, previews.length)

    opacity: busy ? 0.45 : 1.0
    implicitWidth: 340
    implicitHeight: 286

    function _run(action) {
        if (!card.busy && action)
            action()
    }

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Theme.fill04Color
        border.width: 1
        border.color: Theme.line06Color
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        // The poster header: physical right and left, whatever the direction.
        Item {
            id: header
            objectName: "userListCardHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 156
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            Rectangle {
                anchors.fill: parent
                radius: 14
                color: Theme.posterBaseColor
            }

            RoundedImage {
                objectName: "userListCardBackdrop"
                anchors.fill: parent
                radius: 14
                opacity: 0.5
                source: card.list ? card.list.backdrop : ""
                sourceSize: Qt.size(680, 312)
            }

            // Transparent on the right to black on the left.
            Rectangle {
                anchors.fill: parent
                radius: 14
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 1) }
                    GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0) }
                }
            }

            // The fan: poster i of n stands 29.8 × (n − 1 − i) from its right edge, each later
            // one further right and above the earlier ones.
            Item {
                id: fan
                objectName: "userListCardFan"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: card.posterWidth + card.posterStep * Math.min(card.fanCount - 1, 2)
                height: 140

                Repeater {
                    model: card.fanCount
                    delegate: Item {
                        id: poster
                        required property int index
                        readonly property string address: index < card.previews.length ? card.previews[index] : ""
                        objectName: "userListCardPoster"
                        x: fan.width - card.posterWidth - card.posterStep * (card.fanCount - 1 - index)
                        z: index
                        width: card.posterWidth
                        height: 140

                        Rectangle {
                            anchors.fill: parent
                            anchors.topMargin: 2
                            anchors.leftMargin: -2
                            radius: 10
                            color: Theme.shade35Color
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 10
                            color: Theme.bgDarkColor
                            border.width: 1
                            border.color: Theme.line08Color

                            SvgIcon {
                                anchors.centerIn: parent
                                width: 32
                                height: 32
                                visible: posterImage.status !== Image.Ready
                                source: "qrc:/qt/qml/Velmora/assets/img/ic_placeholder_dark.svg"
                            }
                        }
                        RoundedImage {
                            id: posterImage
                            anchors.fill: parent
                            radius: 10
                            source: poster.address
                            sourceSize: Qt.size(188, 280)
                        }
                    }
                }
            }

            Text {
                objectName: "userListCardCount"
                anchors.left: parent.left
                anchors.right: fan.left
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: "+" + Widgets.toPersianDigits(card.postsCount)
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.headlineLarge
                font.weight: Font.Bold
            }
        }

        Text {
            objectName: "userListCardTitle"
            Layout.fillWidth: true
            text: card.list ? card.list.displayTitle : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.desktopInkColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleSmall
            font.weight: Font.DemiBold
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "userListCardId"
                text: "#" + Widgets.toPersianDigits(card.list ? card.list.id : 0)
                color: Theme.desktopMutedColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.label
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "userListCardPosts"
                text: Widgets.toPersianDigits(card.postsCount) + " سریال"
                color: Theme.desktopMutedColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.label
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            spacing: 8

            component CardButton: AbstractButton {
                id: button
                property string label
                property bool primary: false
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 38
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                HoverHandler { cursorShape: card.busy ? Qt.ArrowCursor : Qt.PointingHandCursor }
                background: Rectangle {
                    radius: 10
                    color: button.primary ? Theme.blueColor : Qt.rgba(1, 1, 1, button.hovered ? 0.12 : 0.08)
                    opacity: button.primary && button.hovered ? 0.9 : 1
                }
                contentItem: Text {
                    text: button.label
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                    font.weight: Font.DemiBold
                }
            }

            CardButton {
                objectName: "userListCardView"
                label: "مشاهده"
                primary: true
                onClicked: card._run(card.viewAction)
            }
            CardButton {
                objectName: "userListCardEdit"
                label: "ویرایش"
                onClicked: card._run(card.editAction)
            }
            AbstractButton {
                id: trash
                objectName: "userListCardDelete"
                Layout.preferredWidth: 38
                Layout.preferredHeight: 38
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                onClicked: card._run(card.deleteAction)
                HoverHandler { cursorShape: card.busy ? Qt.ArrowCursor : Qt.PointingHandCursor }
                background: Rectangle {
                    radius: 10
                    color: Qt.rgba(0.97, 0.44, 0.44, trash.hovered ? 0.2 : 0.12)
                }
                contentItem: Item {
                    SvgIcon {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        source: "qrc:/qt/qml/Velmora/assets/img/trash.svg"
                    }
                }
            }
        }
    }
}
