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

    Loader {
        objectName: "veilBlur"
        anchors.fill: parent
        active: veil.backdrop !== null && GraphicsInfo.api !== GraphicsInfo.Software
        sourceComponent: PosterBlur {
            source: veil.backdrop
            sourceRect: veil.region
            amount: veil.sigma / 10
            radius: veil.radius
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: veil.radius
        color: veil.tint
    }
}
