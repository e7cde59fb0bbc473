import QtQuick
import Velmora

// One slide: the background image darkened towards the right and the bottom (one pass), and
// at the right edge the info panel with the poster, both placed by HomeRules.slideLayout.
Item {
    id: item
    objectName: "homeSliderItem"

    // A slide of HomeRules.sections: post, englishTitle, persianTitle, summary, background, meta.
    property var slide
    readonly property var layout: HomeRules.slideLayout(width, height)
    readonly property var genreNames: {
        TempDb.genres
        return slide ? HomeRules.genreNames(slide.post, 3) : []
    }

    clip: true

    SlideBackdrop {
        objectName: "slideBackdrop"
        anchors.fill: parent
        source: item.slide ? item.slide.background : ""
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
