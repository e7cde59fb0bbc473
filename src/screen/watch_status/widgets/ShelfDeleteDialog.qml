import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The confirmation of a removal from the user's collections: the page behind dimmed and
// blurred, a glass card with the question, the red confirm button and the muted cancel
// button. A choice reports 1 (confirm) or 0 (cancel) to `choice` after the dialog closed;
// a tap outside or Escape closes it with no report.
Popup {
    id: dialog
    objectName: "shelfDeleteDialog"
    property string message
    property string confirmLabel
    property string cancelLabel
    property QtObject choice: null

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: 434
    padding: 28
    topPadding: 32

    Overlay.modal: BlurredVeil {
        popup: dialog
        sigma: 8
        tint: Qt.rgba(0.02, 0.03, 0.07, 0.75)
    }

    // The second click of a double click on an answer comes after the dialog has gone: a
    // short-lived catcher over that button's place takes it, so it never reaches the page
    // beneath. Clicks elsewhere pass. It ends itself (destroy with a delay), as the dialog and
    // its context are gone by then.
    Component {
        id: pressCatcher
        MouseArea {
            objectName: "shelfDeletePressCatcher"
            z: 1e7
            acceptedButtons: Qt.AllButtons
        }
    }

    function _choose(index) {
        const button = index === 1 ? confirmButton : cancelButton
        const window = button.Window.contentItem
        if (window) {
            const place = button.mapToItem(window, 0, 0, button.width, button.height)
            const catcher = pressCatcher.createObject(window, { "x": place.x, "y": place.y,
                                                               "width": place.width, "height": place.height })
            catcher.destroy(Qt.styleHints.mouseDoubleClickInterval)
        }
        dialog.close()
        if (dialog.choice)
            dialog.choice.choose(index)
    }

    background: Rectangle {
        radius: 20
        color: Qt.rgba(0.07, 0.08, 0.11, 0.82)
        border.width: 1
        border.color: Theme.line06Color
        clip: true

        // The faint light along the top edge of the glass.
        Rectangle {
            anchors.top: parent.top
            anchors.topMargin: 1
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 2 * parent.radius
            height: 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.fill00Color }
                GradientStop { position: 0.5; color: Theme.fill28Color }
                GradientStop { position: 1.0; color: Theme.fill00Color }
            }
        }
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 0

        Text {
            objectName: "shelfDeleteMessage"
            Layout.fillWidth: true
            text: dialog.message
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "white"
            font.family: "vazir"
            font.pixelSize: Theme.titleMedium
        }

        RowLayout {
            Layout.topMargin: 32
            Layout.fillWidth: true
            spacing: 12

            DialogButton {
                id: confirmButton
                objectName: "shelfDeleteConfirm"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: dialog.confirmLabel
                backgroundColor: Theme.redColor
                borderColor: Qt.lighter(Theme.redColor, 1.3)
                labelColor: "white"
                tapAction: function () { dialog._choose(1) }
            }
            DialogButton {
                id: cancelButton
                objectName: "shelfDeleteCancel"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: dialog.cancelLabel
                backgroundColor: Theme.fill08Color
                borderColor: Theme.line12Color
                labelColor: Theme.text70Color
                tapAction: function () { dialog._choose(0) }
            }
        }
    }
}
