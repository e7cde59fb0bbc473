import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// Asks for the account's e-mail. "ارسال" (or the keyboard's done) reports the trimmed
// text; "انصراف" or a click outside closes with no report.
Popup {
    id: dialog
    objectName: "forgotPasswordDialog"
    signal submitted(string email)

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    padding: 24
    Overlay.modal: Rectangle { color: Theme.shade54Color }
    onOpened: emailField.forceActiveFocus()

    function _submit() {
        const email = emailField.text.trim()
        dialog.close()
        if (email.length > 0)
            dialog.submitted(email)
    }

    background: Rectangle { color: Theme.dialogColor; radius: 16 }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        width: 360
        spacing: 14

        Text {
            text: "بازیابی رمز عبور"
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleMedium
            font.weight: Font.Bold
        }
        Text {
            Layout.preferredWidth: 360
            text: "ایمیل حساب خود را وارد کنید تا لینک بازیابی ارسال شود."
            wrapMode: Text.WordWrap
            color: Theme.desktopMutedColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
        }
        AuthField {
            id: emailField
            objectName: "forgotEmailField"
            Layout.preferredWidth: 360
            placeholderText: "example@mail.com"
            inputMethodHints: Qt.ImhEmailCharactersOnly
            LayoutMirroring.enabled: false
            horizontalAlignment: TextInput.AlignLeft
            onAccepted: dialog._submit()
        }
        RowLayout {
            Layout.alignment: Qt.AlignLeft
            spacing: 8
            TextButton {
                objectName: "forgotCancelButton"
                text: "انصراف"
                color: Theme.desktopMutedColor
                onClicked: dialog.close()
            }
            FilledButton {
                objectName: "forgotSendButton"
                text: "ارسال"
                onClicked: dialog._submit()
            }
        }
    }
}
