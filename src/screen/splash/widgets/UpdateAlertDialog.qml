import QtQuick
import QtQuick.Layouts
import Velmora

// The update offer; when forced it has no way to put the update off.
UpdateDialogCard {
    id: dialog
    objectName: "updateAlertDialog"
    property bool forced: false
    property string description
    signal updateRequested()
    signal laterRequested()

    Text {
        objectName: "updateDescription"
        visible: dialog.description.trim() !== ""
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: dialog.description
        color: Theme.text60Color
        font.family: "dana"
        font.pixelSize: Theme.label
    }
    Text {
        objectName: "updateForcedText"
        visible: dialog.forced
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: "این بروز رسانی اجباری‌ست."
        color: Theme.failedColor
        font.family: "dana"
        font.pixelSize: Theme.label
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        UpdateDialogButton {
            objectName: "updateButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: "بروزرسانی"
            onClicked: dialog.updateRequested()
        }
        UpdateDialogButton {
            objectName: "updateLaterButton"
            visible: !dialog.forced
            primary: false
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: "بی خیالش!"
            onClicked: dialog.laterRequested()
        }
    }
}
