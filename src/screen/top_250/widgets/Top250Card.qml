import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Velmora

// A wide ranked card: the background picture under a tint, the poster with its rank badge
// at the start, then the genre tags, the title and the meta row. Only a card with an id
// reacts to the pointer.
Item {
    id: card
    objectName: "top250Card"

    property var post
    property int rank: 1

    readonly property bool available: post !== undefined && post !== null && post.id !== 0
    readonly property bool hovered: available && hover.hovered
    readonly property string cardTitle: post ? (post.title !== "" ? post.title : post.faTitle) : ""
    readonly property string yearLabel: post && post.releaseYear !== "" && post.releaseYear !== "0" ? post.releaseYear : ""
    readonly property string rate: post ? post.imdbRate : ""
    readonly property var genres: post ? Top250Rules.genreNames(post, TempDb.genres) : []
    readonly property string backgroundUrl: post ? (post.bgThumbnail !== "" ? post.bgThumbnail : post.thumbnail) : ""
    readonly property var badge: Top250Rules.badge(rank)
    // 0 plain, 1 hovered; the frame follows in 180 ms.
    property real h: hovered ? 1 : 0
    Behavior on h { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    HoverHandler {
        id: hover
        enabled: card.available
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        enabled: card.available
        onTapped: Router.push("/post-details", card.post)
    }

    // The glow while hovered.
    RectangularGlow {
        anchors.fill: frame
        visible: card.h > 0
        glowRadius: 8
        spread: 0.1
        cornerRadius: 24 + glowRadius
        color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.35 * card.h)
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 24
        color: Theme.cardColor

        // The white stroke under the content: 2 px centred on the outline 1 px inside the
        // edge, so its outer pixel shows around the content.
        Rectangle {
            objectName: "top250Stroke"
            anchors.fill: parent
            radius: 24
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(1, 1, 1, 0.6)
        }

        // The content, 1 px inside; the picture and its tint are rounded with 23 px corners
        // by themselves, so no clipping layer is needed per card.
        Item {
            id: inner
            anchors.fill: parent
            anchors.margins: 1

            RoundedImage {
                objectName: "top250Background"
                anchors.fill: parent
                radius: 23
                source: card.backgroundUrl
                sourceSize: Qt.size(640, 360)
            }

            // From a dark tint at the right edge to the card colour at the left.
            Rectangle {
                anchors.fill: parent
                radius: 23
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.cardColor }
                    GradientStop { position: 1; color: Qt.rgba(0.075, 0.075, 0.13, 0.55) }
                }
            }

            Row {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 24

                // _PosterWithRank
                Item {
                    objectName: "posterWithRank"
                    width: 91
                    height: 152
                    anchors.verticalCenter: parent.verticalCenter

                    // A soft shadow towards the left, without an offscreen layer per card.
                    Rectangle {
                        x: posterFrame.x - 4
                        y: posterFrame.y + 3
                        width: posterFrame.width
                        height: posterFrame.height
                        radius: 12
                        color: "#59000000"
                    }

                    Rectangle {
                        id: posterFrame
                        y: 16
                        width: 91
                        height: 136
                        radius: 12
                        color: "#1C1C2B"
                        border.width: 1
                        border.color: "black"

                        RoundedImage {
                            anchors.fill: parent
                            anchors.margins: 1
                            radius: 11
                            source: card.post ? card.post.thumbnail : ""
                            sourceSize: Qt.size(182, 272)
                        }
                    }

                    Rectangle {
                        objectName: "rankBadge"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: card.badge.width
                        height: 32
                        radius: 16
                        color: Theme.blueColor

                        Text {
                            objectName: "rankText"
                            anchors.centerIn: parent
                            LayoutMirroring.enabled: false
                            text: String(card.rank)
                            color: "#F0F9FF"
                            wrapMode: Text.NoWrap
                            font.family: Theme.fontFamily
                            font.pixelSize: card.badge.fontSize
                            font.letterSpacing: card.badge.letterSpacing
                            font.weight: Font.Black
                        }
                    }
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 91 - 24
                    spacing: 8

                    Flow {
                        objectName: "genreTags"
                        width: parent.width
                        spacing: 6
                        visible: card.genres.length > 0

                        Repeater {
                            model: card.genres
                            Tag { required property string modelData; text: modelData }
                        }
                    }

                    Text {
                        objectName: "top250CardTitle"
                        width: parent.width
                        text: card.cardTitle
                        textFormat: Text.PlainText
                        // Right-aligned also for a Latin title.
                        LayoutMirroring.enabled: false
                        horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.titleMedium
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }

                    // _MetaRow: left to right, at the start side.
                    Item {
                        width: parent.width
                        height: metaRow.height

                        Row {
                            id: metaRow
                            objectName: "metaRow"
                            LayoutMirroring.enabled: false
                            anchors.right: parent.right
                            spacing: 0

                            Tag {
                                objectName: "yearTag"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: card.yearLabel !== ""
                                text: card.yearLabel
                            }
                            Text {
                                objectName: "metaSeparator"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: card.yearLabel !== "" && card.rate !== ""
                                leftPadding: 8
                                rightPadding: 8
                                text: "·"
                                color: Theme.text48Color
                                font.pixelSize: Theme.heading
                            }
                            Text {
                                id: rateText
                                objectName: "metaRate"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: card.rate !== ""
                                text: card.rate
                                textFormat: Text.PlainText
                                color: "#FBBF24"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.titleMedium
                            }
                            Text {
                                anchors.baseline: rateText.baseline
                                visible: card.rate !== ""
                                text: "/10"
                                color: Theme.text48Color
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyMedium
                            }
                        }
                    }
                }
            }
        }

        // The blue stroke over the content while hovered, on the same outline.
        Rectangle {
            objectName: "top250HoverStroke"
            anchors.fill: parent
            radius: 24
            color: "transparent"
            border.width: 2
            border.color: Theme.blueColor
            opacity: card.h
            visible: card.h > 0
        }
    }

    // _Tag
    component Tag: Rectangle {
        property alias text: label.text
        width: label.implicitWidth + 20
        height: label.implicitHeight + 8
        radius: 24
        color: Theme.fill06Color
        border.width: 1
        border.color: Theme.line20Color

        Text {
            id: label
            anchors.centerIn: parent
            textFormat: Text.PlainText
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
        }
    }
}
