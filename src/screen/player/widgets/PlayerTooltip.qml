import QtQuick
import Velmora

// The hover bubble of a player control: above its target (arrow down) or below it (arrow up),
// centred on it, reach px from the target's far edge, but moved sideways to stay 8 px inside the
// window; the arrow keeps pointing at the target. A bubble above that would cover one of the
// items its surroundings keep clear (tooltipKeepClear, the bar's time labels) rises above them.
// Over a blur of the picture behind it (the page's playerBackdrop). It takes no pointer input.
Item {
    id: root
    property Item target
    property string message
    property bool below: false
    property bool shown: false
    // How far from the target's far edge the bubble and its arrow end.
    property real reach: 56

    readonly property color bubbleColor: Theme.blue24Color

    visible: shown && message.length > 0
    enabled: false
    width: bubble.width
    height: bubble.height + arrow.height
    // Read when it shows or its target moves; a control does not move under a still pointer.
    readonly property real _centred: target ? (target.width - width) / 2 : 0
    readonly property real _shift: {
        if (!visible || !target || !Window.window)
            return 0
        void target.x // again when the target moves (the seek bar's hover point does)
        const left = target.mapToItem(null, _centred, 0).x
        const kept = Math.max(8, Math.min(left, Window.width - 8 - width))
        return kept - left
    }
    x: _centred + _shift
    readonly property real _placedY: !target ? 0 : below ? reach : target.height - reach - height
    // Read when it shows, like the shift.
    readonly property real _lift: {
        if (!visible || !target || below || !parent)
            return 0
        void target.x
        const keep = _keptClear
        let top = _placedY
        for (let i = 0; i < keep.length; ++i) {
            const item = keep[i]
            if (!item || !item.visible || item.width <= 0 || item.height <= 0)
                continue
            const box = parent.mapFromItem(item, 0, 0, item.width, item.height)
            const across = x < box.x + box.width && box.x < x + width
            const over = top < box.y + box.height && box.y < top + height
            if (across && over)
                top = box.y - 4 - height
        }
        return _placedY - top
    }
    y: _placedY - _lift
    z: 100

    component TooltipArrowPainter: Canvas {
        property color color
        property bool pointsUp: false
        onColorChanged: requestPaint()
        onPointsUpChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = color
            ctx.beginPath()
            if (pointsUp) {
                ctx.moveTo(0, height); ctx.lineTo(width / 2, 0); ctx.lineTo(width, height)
            } else {
                ctx.moveTo(0, 0); ctx.lineTo(width / 2, height); ctx.lineTo(width, 0)
            }
            ctx.closePath()
            ctx.fill()
        }
    }

    TooltipArrowPainter {
        id: arrow
        objectName: "tooltipArrow"
        width: 12
        height: 5.5
        x: Math.max(10, Math.min(root.width - 10 - width, (root.width - width) / 2 - root._shift))
        y: root.below ? 0 : bubble.height
        color: root.bubbleColor
        pointsUp: root.below
    }

    // What the surroundings keep clear of bubbles, found when the bubble shows.
    readonly property var _keptClear: {
        if (!visible)
            return []
        for (let item = root.parent; item; item = item.parent)
            if (item.tooltipKeepClear !== undefined)
                return item.tooltipKeepClear
        return []
    }

    // The page's picture, found when the bubble shows.
    readonly property Item _backdrop: {
        if (!visible)
            return null
        for (let item = root.parent; item; item = item.parent)
            if (item.playerBackdrop !== undefined)
                return item.playerBackdrop
        return null
    }

    Item {
        id: bubble
        objectName: "playerTooltip"
        y: root.below ? arrow.height : 0
        width: label.implicitWidth + 20
        height: label.implicitHeight + 12
        Loader {
            objectName: "tooltipBlur"
            anchors.fill: parent
            active: root._backdrop !== null && GraphicsInfo.api !== GraphicsInfo.Software
            sourceComponent: PosterBlur {
                source: root._backdrop
                sourceRect: {
                    void root.x // again when the bubble moves to stay inside the window
                    void root.y // or rises over the time labels
                    void root.target.x // or with its target
                    return root._backdrop.mapFromItem(bubble, Qt.rect(0, 0, bubble.width, bubble.height))
                }
                amount: 1.2
                radius: 12
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: root.bubbleColor
        }
        Text {
            id: label
            objectName: "tooltipText"
            anchors.centerIn: parent
            text: root.message
            textFormat: Text.PlainText
            color: "white"
            font.family: "dana"
            font.pixelSize: Theme.bodySmall
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
