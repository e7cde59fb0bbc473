import QtQuick
import QtQuick.Layouts
import Velmora

// The running (or finished) update download.
UpdateDialogCard {
    id: dialog
    objectName: "updateProgressDialog"
    property var download // UpdateDownloadState

    Rectangle {
        objectName: "updateProgressTrack"
        Layout.fillWidth: true
        height: 6
        radius: 3
        color: Theme.fill12Color
        Rectangle {
            objectName: "updateProgressFill"
            // From the start edge: mirroring puts it on the right.
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width * (dialog.download ? dialog.download.barFraction : 0)
            radius: 3
            color: Theme.blueColor
        }
    }
    RowLayout {
        Layout.fillWidth: true
        MixedText {
            objectName: "updateSizeText"
            value: dialog.download ? dialog.download.sizeText : ""
            color: Theme.text80Color
            font.family: "dana"
            font.pixelSize: Theme.label
        }
        Item { Layout.fillWidth: true }
        Text {
            text: "درحال دانلود ..."
            color: Theme.text80Color
            font.family: "dana"
            font.pixelSize: Theme.label
        }
    }
    UpdateDialogButton {
        objectName: "updateDownloadingButton"
        Layout.fillWidth: true
        enabled: false
        text: "درحال دانلود"
    }
}
