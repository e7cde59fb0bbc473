import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// Download the file or copy its link. "دانلود" reports 0 and "کپی لینک" 1 to `choice`
// after the dialog closed; a tap outside, Escape or back closes it with no report.
Popup {
    id: dialog
    objectName: "downloadOrCopyDialog"
    property QtObject choice: null

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: 434
    padding: 24

    // The page behind blurred with sigma 7 under the veil.
    Overlay.modal: BlurredVeil {
        popup: dialog
        sigma: 7
        tint: Theme.veilColor
    }

    function _choose(index) {
        dialog.close()
        if (dialog.choice)
            dialog.choice.choose(index)
    }

    // Glass: the page under the card blurred with sigma 15, under a dark vertical gradient,
    // with a faint light line along the top edge.
    background: Item {
        objectName: "downloadOrCopyCard"
        BlurredVeil {
            anchors.fill: parent
            popup: dialog
            sigma: 15
            tint: "transparent"
            region: Qt.rect(dialog.x, dialog.y, dialog.width, dialog.height)
            radius: 32
        }
        Rectangle {
            anchors.fill: parent
            radius: 32
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.veilColor }
                GradientStop { position: 1; color: "#FF0C0C14" }
            }
        }
        Rectangle {
            objectName: "downloadOrCopyTopLine"
            x: 32
            width: parent.width - 64
            height: 1
            color: Theme.fill09Color
        }
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 0

        Text {
            objectName: "downloadOrCopyQuestion"
            Layout.fillWidth: true
            text: "می\u200cخواهید این مورد را دانلود کنید یا لینک آن را کپی کنید؟"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.text70Color
            font.family: "vazir"
            font.pixelSize: Theme.titleMedium
        }

        RowLayout {
            Layout.topMargin: 24
            Layout.fillWidth: true
            spacing: 8

            DialogButton {
                objectName: "downloadOrCopyDownload"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "دانلود"
                backgroundColor: Theme.blueColor
                borderColor: "transparent"
                tapAction: function () { dialog._choose(0) }
            }
            DialogButton {
                objectName: "downloadOrCopyCopy"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "کپی لینک"
                backgroundColor: Theme.fill09Color
                borderColor: Theme.line20Color
                labelColor: Theme.text75Color
                tapAction: function () { dialog._choose(1) }
            }
        }
    }
}
