import QtQuick
import QtQuick.Controls
import Velmora

// A modal dialog's veil: the page under the overlay blurred (sigma in pixels) beneath a tint.
// Used as a Popup's Overlay.modal; the software renderer shows the tint alone.
Item {
    id: veil
    property Popup popup
    property real sigma: 7
    property color tint: Theme.veilColor
    // Only this part of the page (in window coordinates), with rounded corners: a glass card.
    property rect region
    property real radius: 0

    // The page under the overlay, never the overlay itself.
    readonly property Item backdrop: {
        const host = veil.popup ? veil.popup.parent : null
        if (!host)
            return null
        for (let i = 0; i < host.children.length; ++i) {
            const child = host.children[i]
            if (child !== veil.popup.Overlay.overlay && child.visible)
                return child
        }
        return null
    }

    // What the overlay already shows under this popup (a sheet the dialog was opened from,
    // with its own veil), from the bottom up: blurred too, so it stays in sight.
    readonly property var lowerLayers: {
        const overlay = veil.popup ? veil.popup.Overlay.overlay : null
        const own = veil.popup && veil.popup.background ? veil.popup.background.parent : null
        const layers = []
        if (!overlay)
            return layers
        for (let i = 0; i < overlay.children.length; ++i) {
            const child = overlay.children[i]
            if (child === own || child === veil || child.popup === veil.popup)
                break
            if (child.visible && child.width > 0 && child.height > 0)
                layers.push(child)
        }
        return layers
    }
    readonly property bool whole: veil.region.width <= 0 || veil.region.height <= 0

    Loader {
        objectName: "veilBlur"
        anchors.fill: parent
        active: veil.backdrop !== null && GraphicsInfo.api !== GraphicsInfo.Software
        sourceComponent: Item {
            PosterBlur {
                anchors.fill: parent
                source: veil.backdrop
                sourceRect: veil.region
                amount: veil.sigma / 10
                radius: veil.radius
            }
            Repeater {
                model: veil.lowerLayers
                PosterBlur {
                    objectName: "veilLowerLayer"
                    required property Item modelData
                    anchors.fill: parent
                    source: modelData
                    // The veil's own box in the layer's coordinates; what lies outside the
                    // layer stays clear.
                    sourceRect: veil.whole ? Qt.rect(-modelData.x, -modelData.y, veil.width, veil.height)
                                           : Qt.rect(veil.region.x - modelData.x, veil.region.y - modelData.y,
                                                     veil.region.width, veil.region.height)
                    amount: veil.sigma / 10
                    radius: veil.radius
                }
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: veil.radius
        color: veil.tint
    }
}
