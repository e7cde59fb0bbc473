import QtQuick
import Velmora

// The carousel of a slider section. With more than one slide it is an endless strip that
// moves on by itself every 5 s, with arrows and dots; with one it is a single still page.
// The next slide lies to the left, as the strip reads right to left.
Item {
    id: slider
    objectName: "homeSlider"

    property var slides: []
    readonly property int count: slides ? slides.length : 0
    readonly property bool endless: count > 1
    // The slide shown, as the strip last reported it.
    property int currentIndex: 0

    readonly property bool pressed: pressWatch.active
    readonly property bool userMoving: endless && (strip.dragging || strip.moving || strip.flicking)
    readonly property bool manualChange: move.running && !move.automatic
    readonly property bool autoplayRunning: autoplay.running
    // While the strip stands between two places, each slide is drawn once into a texture and
    // that texture moved: the software renderer then draws one picture a slide a frame, not its
    // every layer. Set by the offset itself, the switch falls in frames that move anyway.
    readonly property bool stripMoving: endless && strip.offset !== Math.round(strip.offset)

    // "ease-in-out"
    readonly property var _easeInOut: [0.42, 0, 0.58, 1, 1, 1]

    height: count > 0 ? 590 : 0
    visible: count > 0
    clip: true

    // Moves steps slides on (negative: back) in duration ms.
    function _moveBy(steps, duration, linear, automatic) {
        if (!endless || steps === 0)
            return
        move.stop()
        const from = Math.round(strip.offset)
        move.automatic = automatic
        move.from = from
        // The strip's offset grows towards the previous slide.
        move.to = from - steps
        move.duration = duration
        move.easing.type = linear ? Easing.Linear : Easing.BezierSpline
        if (!linear)
            move.easing.bezierCurve = slider._easeInOut
        move.start()
    }
    function next() { _moveBy(1, 400, false, false) }
    function previous() { _moveBy(-1, 400, false, false) }
    function jumpTo(index) { _moveBy(HomeRules.dotJumpSteps(currentIndex, index, count), 300, true, false) }

    Timer {
        id: autoplay
        interval: 5000
        repeat: true
        running: slider.endless && !slider.pressed && !slider.userMoving && !slider.manualChange
        onTriggered: slider._moveBy(1, 700, false, true)
    }

    NumberAnimation {
        id: move
        property bool automatic: false
        target: strip
        property: "offset"
    }

    PathView {
        id: strip
        objectName: "sliderStrip"
        anchors.fill: parent
        visible: slider.endless
        model: slider.endless ? slider.slides : []
        snapMode: PathView.SnapOneItem
        highlightRangeMode: PathView.StrictlyEnforceRange
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightMoveDuration: 400
        // Only the slide shown and its neighbours exist, so only their pictures are held; a
        // slide further off is made as it comes next.
        pathItemCount: Math.min(slider.count, 3)
        // From the right edge to the left: the next slide sits one width to the left.
        path: Path {
            startX: strip.width / 2 + strip.pathItemCount * strip.width / 2
            startY: strip.height / 2
            PathLine {
                x: strip.width / 2 - strip.pathItemCount * strip.width / 2
                y: strip.height / 2
            }
        }
        onCurrentIndexChanged: slider.currentIndex = currentIndex

        delegate: HomeSliderItem {
            required property var modelData
            width: strip.width
            height: strip.height
            slide: modelData
            layer.enabled: slider.stripMoving
            layer.smooth: true
            // The slide is opaque: drawn without blending, it hides what lies under it, which
            // the renderer then skips.
            layer.effect: ShaderEffect { blending: false }
        }
    }

    ListView {
        id: single
        objectName: "sliderSingle"
        anchors.fill: parent
        visible: !slider.endless
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        boundsBehavior: Flickable.StopAtBounds
        model: slider.endless ? [] : slider.slides

        delegate: HomeSliderItem {
            required property var modelData
            width: single.width
            height: single.height
            slide: modelData
        }
    }

    // Sees presses on the slides without taking them, to hold the autoplay.
    Item {
        anchors.fill: parent
        PointHandler { id: pressWatch }
    }

    // The arrows, left to right whatever the direction: the left one goes on to the next slide.
    Row {
        objectName: "sliderArrows"
        visible: slider.endless
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        x: 44
        y: slider.height - 52 - height
        spacing: 8

        SliderArrowButton {
            objectName: "sliderArrowNext"
            source: "qrc:/qt/qml/Velmora/assets/img/slider_arrow_left.svg"
            onClicked: slider.next()
        }
        SliderArrowButton {
            objectName: "sliderArrowPrevious"
            source: "qrc:/qt/qml/Velmora/assets/img/slider_arrow_right.svg"
            onClicked: slider.previous()
        }
    }

    Row {
        objectName: "sliderDots"
        visible: slider.endless
        anchors.horizontalCenter: parent.horizontalCenter
        y: slider.height - 18 - height
        spacing: 6

        Repeater {
            model: slider.endless ? slider.count : 0

            Rectangle {
                id: dot
                objectName: "sliderDot"
                required property int index
                readonly property bool current: index === slider.currentIndex
                width: current ? 20 : 6
                height: 6
                radius: 3
                color: current ? Theme.blueColor : Theme.fill20Color
                Behavior on width { NumberAnimation { duration: 250 } }
                Behavior on color { ColorAnimation { duration: 250 } }

                TapHandler {
                    // A larger target than the 6 px dot.
                    margin: 6
                    onTapped: slider.jumpTo(dot.index)
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
        }
    }
}
