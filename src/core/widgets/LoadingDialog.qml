import QtQuick
import QtQuick.Controls
import Velmora

// The blocking loading dialog: modal, not dismissible; whoever opened it closes it.
Popup {
    id: dialog
    objectName: "loadingDialog"
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    padding: 0

    Overlay.modal: Rectangle { color: Theme.shade54Color }

    background: Rectangle {
        color: Theme.dialogColor
        radius: 16
    }

    // Popups live in the window's overlay, outside the application view's mirroring.
    contentItem: Item {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        implicitWidth: 300
        implicitHeight: 300

        LoadingWidget {
            anchors.centerIn: parent
            showText: true
        }
    }
}
