import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The user name and password way in, with the forgot-password link.
ColumnLayout {
    id: form
    property bool loading: false
    property bool obscure: true
    readonly property alias username: loginUsernameField.text
    readonly property alias password: loginPasswordField.text
    signal submitted()
    signal forgotPasswordRequested()
    spacing: 0

    AuthFieldLabel { text: "نام کاربری" }
    AuthField {
        id: loginUsernameField
        objectName: "loginUsernameField"
        Layout.fillWidth: true
        placeholderText: "نام کاربری خود را وارد کنید"
        onAccepted: loginPasswordField.forceActiveFocus()
    }
    AuthFieldLabel { text: "رمز عبور"; Layout.topMargin: 14 }
    AuthField {
        id: loginPasswordField
        objectName: "loginPasswordField"
        Layout.fillWidth: true
        placeholderText: "رمز عبور خود را وارد کنید"
        hidden: form.obscure
        showEyeButton: true
        onEyeClicked: form.obscure = !form.obscure
        onAccepted: if (!form.loading) form.submitted()
    }
    AuthLinkButton {
        objectName: "forgotPasswordButton"
        Layout.topMargin: 8
        text: "فراموشی رمز عبور؟"
        enabled: !form.loading
        onClicked: form.forgotPasswordRequested()
    }
    AuthPrimaryButton {
        objectName: "loginButton"
        Layout.fillWidth: true
        Layout.topMargin: 14
        text: "ورود"
        enabled: !form.loading
        onClicked: form.submitted()
    }
}
