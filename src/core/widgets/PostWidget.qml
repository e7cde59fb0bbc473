import QtQuick
import QtQuick.Controls
import Velmora

// The poster card of every grid and row: the framed poster, then the title and the genres.
// A tap on the poster or on the text runs tapAction when given, else pushes the title page
// with the post. removeAction, when given, puts the remove button on the poster.
Item {
    id: card
    objectName: "postWidget"

    property var post
    property var tapAction: null
    property var removeAction: null
    property real posterHeight: 214
    property bool showGenres: false
    property bool hoverOverlay: false
    // False lets the picture go (a grid's pooled cards): the frame shows its base meanwhile.
    property bool pictureWanted: true

    readonly property string title: post ? post.displayTitle : ""
    readonly property string genreText: showGenres && post ? _genreLabel() : ""
    readonly property string imdbRate: post ? post.imdbRate : ""
    // Read only for the hover overlay: grids give reused cards new posts as they scroll.
    readonly property string summary: hoverOverlay && post ? post.summary : ""
    readonly property string releaseYear: hoverOverlay && post ? post.releaseYear : "0"
    readonly property bool yearShown: releaseYear !== "" && releaseYear !== "0"
    readonly property bool hasOverlay: summary !== "" || yearShown
    readonly property bool hovered: hover.hovered
    // The overlay's value: 0 hidden, 1 shown; it eases towards its target in 180 ms.
    readonly property bool overlayWanted: hoverOverlay && hover.hovered && hasOverlay
    property real v: overlayWanted ? 1 : 0
    Behavior on v { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    width: 162
    implicitHeight: posterHeight + 8 + textBlock.height
    // The height with every line the card can show (the 8 px gap, the 21 px title line, 4 px
    // and the 19 px genres line): grids size their cells by it.
    readonly property real slotHeight: posterHeight + 8 + 21 + (showGenres ? 4 + 19 : 0)

    function _genreLabel() {
        // Re-read when the genres change.
        TempDb.genres
        return Widgets.genreLabel(card.post)
    }

    function _handleTap() {
        if (card.tapAction)
            card.tapAction()
        else
            Router.push(Routes.postDetails, card.post)
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }

    // _Poster
    Item {
        id: poster
        objectName: "poster"
        width: card.width
        height: card.posterHeight

        // The frame (base, picture, shade and border) is one shader pass: grids hold many
        // cards. The scene is what the hover blur reads.
        Item {
            id: posterScene
            anchors.fill: parent

            PosterFrame {
                id: frame
                anchors.fill: parent
                // Drawn over the hover overlay below while it shows.
                borderShown: card.v === 0
                source: card.pictureWanted && card.post ? card.post.thumbnail : ""
                // Decoded at the size shown, in device pixels.
                sourceSize: Qt.size(Math.ceil(card.width * Screen.devicePixelRatio), Math.ceil(card.posterHeight * Screen.devicePixelRatio))
            }

            // The picture's box, inside the frame's border.
            Item {
                anchors.fill: parent
                anchors.margins: 0.5

                // The score, left to right: "7.5" then "/10". Placed by x, not by a Row: a
                // scrolled grid lays out every card it makes.
                Item {
                    objectName: "imdbScore"
                    x: 10
                    y: 8
                    width: rate.width + outOf.width
                    height: rate.height
                    visible: card.imdbRate !== ""

                    Text {
                        id: rate
                        objectName: "imdbRate"
                        text: card.imdbRate
                        textFormat: Text.PlainText
                        color: Theme.posterScoreColor
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMedium
                        font.weight: Font.Bold
                        font.letterSpacing: -0.16
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 20
                    }

                    Text {
                        id: outOf
                        objectName: "imdbOutOf"
                        x: rate.width
                        anchors.baseline: rate.baseline
                        text: "/10"
                        color: Theme.posterScoreColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 9
                        font.weight: Font.Medium
                    }
                }

                // The badges, left to right, 2 px apart, ending 5 px from the right edge.
                Item {
                    id: badges
                    objectName: "badges"
                    readonly property bool dubbed: card.post ? card.post.hasDubbed : false
                    x: parent.width - 5 - width
                    y: 8
                    width: dubbed ? 42 : 20
                    height: 20

                    PosterBadge {
                        objectName: "subtitleBadge"
                        source: "qrc:/qt/qml/Velmora/assets/img/post_subtitle.svg"
                    }

                    PosterBadge {
                        objectName: "dubbedBadge"
                        x: 22
                        visible: badges.dubbed
                        source: "qrc:/qt/qml/Velmora/assets/img/post_dubbed.svg"
                    }
                }
            }
        }

        // The hover overlay and its border, made only for cards that show one: a scrolled
        // grid makes plain cards by the hundred.
        Loader {
            anchors.fill: parent
            active: card.hoverOverlay
            sourceComponent: Item {
                // The hover overlay: the poster blurred behind black 55 % with the summary and year.
                // The blur exists from the pointer's entry until the fade-out ends: grids hold many
                // cards.
                Loader {
                    anchors.fill: parent
                    anchors.margins: 0.5
                    active: (card.overlayWanted || card.v > 0) && GraphicsInfo.api !== GraphicsInfo.Software
                    visible: card.v > 0
                    sourceComponent: PosterBlur {
                        objectName: "posterBlur"
                        source: posterScene
                        sourceRect: Qt.rect(0.5, 0.5, posterScene.width - 1, posterScene.height - 1)
                        amount: card.v
                        radius: 11.5
                    }
                }

                Rectangle {
                    id: overlay
                    objectName: "hoverOverlay"
                    anchors.fill: parent
                    anchors.margins: 0.5
                    radius: 11.5
                    visible: card.v > 0
                    opacity: card.v
                    color: Theme.shade55Color

                    // Made on the first hover: the wrapped summary is the card's costliest text, and
                    // a scrolled grid makes cards by the hundred.
                    Loader {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        active: card.v > 0
                        sourceComponent: overlayText
                    }
                }

                Component {
                    id: overlayText

                    Column {
                        spacing: 8

                        Text {
                            objectName: "overlaySummary"
                            width: parent.width
                            visible: card.summary !== ""
                            text: card.summary
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            maximumLineCount: 6
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignJustify
                            color: Qt.rgba(1, 1, 1, 0.92)
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.caption
                            font.weight: Font.Normal
                            lineHeightMode: Text.FixedHeight
                            lineHeight: Math.round(11 * 1.55)
                        }

                        Text {
                            objectName: "overlayYear"
                            width: parent.width
                            visible: card.yearShown
                            text: card.releaseYear
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            color: Theme.text70Color
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySmall
                            font.weight: Font.Medium
                            lineHeightMode: Text.FixedHeight
                            lineHeight: Math.round(12 * 1.4)
                        }
                    }
                }

                // The frame's border while the overlay shows, over it.
                Rectangle {
                    anchors.fill: parent
                    visible: !frame.borderShown
                    radius: 12
                    color: "transparent"
                    border.width: 1
                    border.color: Theme.line09Color
                }
            }
        }

        TapHandler {
            objectName: "posterTap"
            onTapped: card._handleTap()
        }

        // Takes its press, so the poster's tap does not run as well. Made only for cards that
        // have a remove action: grids make plain cards by the hundred.
        Loader {
            id: removeButton
            objectName: "removeButton"
            active: card.removeAction !== null && card.removeAction !== undefined
            visible: active
            x: 6
            y: 6
            z: 2
            width: 28
            height: 28
            sourceComponent: AbstractButton {
                padding: 0
                focusPolicy: Qt.NoFocus
                onClicked: card.removeAction()

                background: Rectangle {
                    radius: 14
                    color: Theme.removeButtonColor
                    border.width: 1
                    border.color: Theme.line06Color
                }

                contentItem: Item {
                    SvgIcon {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        source: "qrc:/qt/qml/Velmora/assets/img/icon_close.svg"
                        color: "white"
                    }
                }
            }
        }
    }

    // The text block takes taps over its whole area; the 8 px gap above it takes none.
    Item {
        id: textBlock
        objectName: "postTextBlock"
        y: card.posterHeight + 8
        width: card.width
        height: titleText.height + (genreLine.visible ? 4 + genreLine.height : 0)

        Text {
            id: titleText
            objectName: "postTitle"
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignHCenter
            color: Theme.desktopInkColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
            font.weight: Font.Medium
            lineHeightMode: Text.FixedHeight
            lineHeight: 21
        }

        Text {
            id: genreLine
            objectName: "postGenres"
            y: titleText.height + 4
            width: parent.width
            visible: card.genreText !== ""
            text: card.genreText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignHCenter
            color: Theme.text45Color
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
            font.weight: Font.Normal
        }

        TapHandler {
            objectName: "textTap"
            onTapped: card._handleTap()
        }
    }
}
