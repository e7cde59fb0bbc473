import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Velmora

// Every genre as a card; a card opens the genre's list. Built from TempDb.genres each time
// they change.
Rectangle {
    id: page
    objectName: "categoriesScreen"
    property var routeEntry

    readonly property var genres: TempDb.genres
    readonly property int _gap: 10
    readonly property real _contentWidth: Math.max(0, width - 2 * _margin)
    readonly property int _margin: 24

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Text {
        objectName: "categoriesEmpty"
        anchors.centerIn: parent
        visible: page.genres.length === 0
        text: "دسته\u200cبندی\u200cای یافت نشد"
        color: Theme.desktopMutedColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMedium
    }

    // The page clips the grid, not the grid itself: a hovered card grows past the grid's
    // edge into the page margin.
    Item {
        anchors.fill: parent
        clip: true

        // The grid overhangs the left margin by one gap: each cell carries its gap on its
        // physical left, so the cards end flush with both margins.
        GridView {
            id: grid
            objectName: "categoriesGrid"
            visible: page.genres.length > 0
            x: page._margin - page._gap
            y: 0
            width: page._contentWidth + page._gap
            height: page.height
            topMargin: page._margin
            bottomMargin: page._margin - page._gap
            boundsBehavior: Flickable.DragAndOvershootBounds
            cellWidth: GridColumns.step(page._contentWidth, 280, page._gap)
            cellHeight: 88 + page._gap
            model: page.genres

            header: Item {
                width: grid.width
                height: heading.height + 16

                Text {
                    id: heading
                    objectName: "categoriesHeading"
                    anchors.left: parent.left
                    text: "دسته\u200cبندی\u200cها"
                    color: Theme.desktopInkColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subtitle
                    font.weight: Font.Bold
                }
            }

            delegate: Item {
                id: cell
                required property var modelData
                required property int index
                width: grid.cellWidth
                height: grid.cellHeight
                // A grown card draws over its neighbours.
                z: card.hovered ? 1 : 0

                // The gap is on the cell's physical left.
                CategoryCard {
                    id: card
                    x: page._gap
                    width: grid.cellWidth - page._gap
                    height: 88
                    genre: cell.modelData
                    paletteIndex: cell.index
                }
            }
        }
    }

    component CategoryCard: Item {
        id: card
        objectName: "categoryCard"
        property var genre
        property int paletteIndex: 0
        readonly property string name: genre ? genre.name : ""
        readonly property string backgroundUrl: genre ? genre.backgroundUrl : ""
        readonly property bool hasImage: backgroundUrl !== ""
        readonly property bool hovered: hover.hovered

        scale: hovered ? 1.04 : 1
        Behavior on scale { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }

        function _open() {
            Router.push("/taxonomy-posts", CategoryCards.genreArgs(card.genre))
        }

        RoundedClip {
            anchors.fill: parent
            radius: 10

            Rectangle {
                anchors.fill: parent
                color: CategoryCards.baseColor
            }

            Image {
                objectName: "categoryImage"
                anchors.fill: parent
                visible: card.hasImage && status === Image.Ready
                source: card.backgroundUrl
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize: Qt.size(Math.ceil(card.width * 2), Math.ceil(card.height * 2))
            }

            LinearGradient {
                objectName: "categoryGradient"
                anchors.fill: parent
                visible: !card.hasImage
                start: Qt.point(0, 0)
                end: Qt.point(width, height)
                gradient: Gradient {
                    GradientStop { position: 0; color: CategoryCards.startColor(card.paletteIndex) }
                    GradientStop { position: 1; color: CategoryCards.endColor(card.paletteIndex) }
                }
            }

            // The glow sits right of the middle near the top; its radius is 1.1 times the
            // card's shorter side.
            RadialGradient {
                id: glowLayer
                objectName: "categoryGlow"
                anchors.fill: parent
                horizontalOffset: 0.375 * width
                verticalOffset: -0.25 * height
                horizontalRadius: 1.1 * Math.min(width, height)
                verticalRadius: horizontalRadius
                readonly property color glow: CategoryCards.glowColor(card.paletteIndex)
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(glowLayer.glow.r, glowLayer.glow.g, glowLayer.glow.b, 0.16) }
                    GradientStop { position: 1; color: Qt.rgba(glowLayer.glow.r, glowLayer.glow.g, glowLayer.glow.b, 0) }
                }
            }

            Rectangle {
                objectName: "categoryShade"
                anchors.fill: parent
                visible: card.hasImage
                color: Theme.shade35Color
            }

            Text {
                objectName: "categoryName"
                anchors.fill: parent
                anchors.margins: 10
                text: card.name
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelLarge
                font.weight: Font.Bold
                layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                layer.effect: DropShadow {
                    verticalOffset: 1
                    radius: 6
                    samples: 13
                    color: Theme.shade60Color
                }
            }
        }

        Rectangle {
            objectName: "categoryBorder"
            anchors.fill: parent
            radius: 10
            color: "transparent"
            border.width: 1.5
            border.color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, card.hovered ? 0.9 : 0)
            Behavior on border.color { ColorAnimation { duration: 160; easing.type: Easing.OutCubic } }
        }

        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            objectName: "categoryTap"
            onTapped: card._open()
        }
    }
}
