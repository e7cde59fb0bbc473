import QtQuick
import Velmora

// One slide: the background image darkened towards the right and the bottom, and at the
// right edge the info panel with the poster, both placed by HomeView.slideLayout.
Item {
    id: item
    objectName: "homeSliderItem"

    // A slide of HomeView.sections: post, englishTitle, persianTitle, summary, background, meta.
    property var slide
    readonly property var layout: HomeView.slideLayout(width, height)
    readonly property var genreNames: {
        TempDb.genres
        return slide ? HomeView.genreNames(slide.post, 3) : []
    }

    clip: true

    Rectangle {
        anchors.fill: parent
        color: Theme.desktopBgColor
    }

    Image {
        anchors.fill: parent
        source: item.slide ? item.slide.background : ""
        visible: status === Image.Ready
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        sourceSize.width: Math.ceil(item.width)
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.2; color: "transparent" }
            GradientStop { position: 0.55; color: Qt.rgba(Theme.desktopBgColor.r, Theme.desktopBgColor.g, Theme.desktopBgColor.b, 0.7) }
            GradientStop { position: 0.8; color: Theme.desktopBgColor }
            GradientStop { position: 1.0; color: Theme.desktopBgColor }
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.63; color: "transparent" }
            GradientStop { position: 1.0; color: Theme.desktopBgColor }
        }
    }

    // _SliderHeroPanel, in physical coordinates: the content box inside the panel's margins.
    Item {
        id: content
        objectName: "sliderContent"
        x: item.width - item.layout.rightMargin - width
        y: item.layout.topMargin
        width: item.layout.contentWidth
        height: item.layout.contentHeight

        readonly property bool compact: item.layout.compact
        readonly property real posterWidth: item.layout.showPoster ? item.layout.posterWidth : 0
        readonly property real posterHeight: item.layout.showPoster ? item.layout.posterHeight : 0

        SliderPoster {
            id: poster
            objectName: "sliderPoster"
            visible: item.layout.showPoster
            width: content.posterWidth
            height: content.posterHeight
            // Wide: at the start side (the right); compact: under the text, at the end side.
            x: content.compact ? 0 : content.width - width
            y: content.height - height
            source: item.slide ? item.slide.post.thumbnail : ""
        }

        SliderInfoSection {
            id: info
            readonly property real room: content.compact
                ? content.height - (poster.visible ? content.posterHeight + 16 : 0)
                : content.height
            width: content.compact ? content.width
                                   : content.width - (poster.visible ? content.posterWidth + 20 : 0)
            x: 0
            // Shrunk, from its bottom right corner, when the compact column runs out of height.
            scale: content.compact && implicitHeight > room && implicitHeight > 0 ? Math.max(0, room) / implicitHeight : 1
            transformOrigin: Item.BottomRight
            y: (content.compact ? room : content.height) - implicitHeight

            slide: item.slide
            genreNames: item.genreNames
            textScale: item.layout.textScale
            summaryLines: item.layout.summaryLines
        }
    }
}
