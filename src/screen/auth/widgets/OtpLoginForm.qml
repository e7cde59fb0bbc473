import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The mobile number and one-time code way in: the number, then, once a code was sent, the
// six boxes and the resend link.
ColumnLayout {
    id: form
    property bool loading: false
    property bool codeSent: false
    property int resendSeconds: 0
    property bool resendAllowed: true
    property alias phone: loginPhoneField.text
    // Asked by the button and the number field's Return, never while loading.
    signal sendRequested()
    signal verifyRequested()
    function clearCode() { otpBoxes.clear() }
    function code() { return otpBoxes.code() }
    spacing: 0

    AuthFieldLabel { text: "شماره موبایل" }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        AuthField {
            id: loginPhoneField
            objectName: "loginPhoneField"
            Layout.fillWidth: true
            placeholderText: "۰۹۱۲۳۴۵۶۷۸۹"
            inputMethodHints: Qt.ImhDialableCharactersOnly
            onAccepted: if (!form.loading) form.sendRequested()
        }
        AbstractButton {
            id: sendOtpButton
            objectName: "sendOtpButton"
            implicitHeight: 46
            implicitWidth: 110
            focusPolicy: Qt.NoFocus
            text: "دریافت کد"
            // Always tappable; inert while busy or counting down.
            onClicked: if (!form.loading) form.sendRequested()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 12
                color: Theme.blue15Color
                border.width: 1
                border.color: Theme.blueColor
            }
            contentItem: Text {
                text: sendOtpButton.text
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
            }
        }
    }
    ColumnLayout {
        visible: form.codeSent
        Layout.fillWidth: true
        spacing: 0
        AuthFieldLabel { text: "کد تایید"; Layout.topMargin: 14 }
        OtpBoxes {
            id: otpBoxes
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            onCompleted: if (!form.loading) form.verifyRequested()
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Text {
                Layout.fillWidth: true
                text: "کد را دریافت نکردید؟"
                color: Theme.desktopMutedColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySmall
            }
            AuthLinkButton {
                objectName: "resendButton"
                text: AuthForms.resendLabel(form.resendSeconds)
                enabled: !form.loading && form.resendAllowed
                onClicked: form.sendRequested()
            }
        }
        AuthPrimaryButton {
            objectName: "verifyOtpButton"
            Layout.fillWidth: true
            Layout.topMargin: 14
            text: "ورود"
            enabled: !form.loading
            onClicked: form.verifyRequested()
        }
    }
}
