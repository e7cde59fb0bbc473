import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// Registration: user name, e-mail, password, an optional mobile number and the terms,
// then Google and the way back to the login tab.
ColumnLayout {
    id: form
    property bool termsAccepted: false
    property bool obscure: true
    readonly property alias username: signupUsernameField.text
    readonly property alias email: signupEmailField.text
    readonly property alias password: signupPasswordField.text
    readonly property alias phone: signupPhoneField.text
    signal registerRequested()
    signal googleRequested()
    signal loginRequested()
    spacing: 0

    AuthFieldLabel { text: "نام کاربری" }
    AuthField {
        id: signupUsernameField
        objectName: "signupUsernameField"
        Layout.fillWidth: true
        placeholderText: "یک نام کاربری انتخاب کنید"
    }
    AuthFieldLabel { text: "ایمیل"; Layout.topMargin: 14 }
    AuthField {
        id: signupEmailField
        objectName: "signupEmailField"
        Layout.fillWidth: true
        placeholderText: "example@mail.com"
        inputMethodHints: Qt.ImhEmailCharactersOnly
        LayoutMirroring.enabled: false
        horizontalAlignment: TextInput.AlignLeft
    }
    AuthFieldLabel { text: "رمز عبور"; Layout.topMargin: 14 }
    AuthField {
        id: signupPasswordField
        objectName: "signupPasswordField"
        Layout.fillWidth: true
        placeholderText: "حداقل ۸ کاراکتر"
        hidden: form.obscure
        showEyeButton: true
        onEyeClicked: form.obscure = !form.obscure
    }
    Row {
        Layout.topMargin: 14
        Layout.bottomMargin: 6
        spacing: 4
        Text {
            text: "شماره موبایل "
            color: Theme.desktopMutedColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
        }
        Text {
            text: "(اختیاری)"
            color: Theme.text35Color
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
        }
    }
    AuthField {
        id: signupPhoneField
        objectName: "signupPhoneField"
        Layout.fillWidth: true
        placeholderText: "۰۹۱۲۳۴۵۶۷۸۹"
        inputMethodHints: Qt.ImhDialableCharactersOnly
    }
    AbstractButton {
        id: termsRow
        objectName: "termsRow"
        Layout.fillWidth: true
        Layout.topMargin: 16
        focusPolicy: Qt.NoFocus
        onClicked: form.termsAccepted = !form.termsAccepted
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Row {
            spacing: 10
            Rectangle {
                width: 20
                height: 20
                radius: 6
                anchors.verticalCenter: parent.verticalCenter
                border.width: form.termsAccepted ? 0 : 1.5
                border.color: Qt.rgba(1, 1, 1, 0.4)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: form.termsAccepted ? Theme.blueColor : "transparent" }
                    GradientStop { position: 1; color: form.termsAccepted ? Theme.desktopAccentDarkColor : "transparent" }
                }
                Text {
                    anchors.centerIn: parent
                    visible: form.termsAccepted
                    text: "✓"
                    color: "white"
                    font.pixelSize: Theme.bodyMedium
                    font.weight: Font.Bold
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.StyledText
                text: "قوانین و مقررات و " + "<font color=\"" + Theme.blueColor + "\"><b>حریم خصوصی</b></font>"
                      + " ولمورا را می‌پذیرم"
                color: Theme.desktopInkColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySmall
            }
        }
    }
    AuthPrimaryButton {
        objectName: "registerButton"
        Layout.fillWidth: true
        Layout.topMargin: 18
        text: "ایجاد حساب کاربری"
        enabled: form.termsAccepted
        onClicked: form.registerRequested()
    }
    AuthOrDivider { text: "یا ثبت‌نام با"; Layout.fillWidth: true; Layout.topMargin: 22 }
    AuthGoogleButton {
        Layout.fillWidth: true
        Layout.topMargin: 14
        onClicked: form.googleRequested()
    }
    Row {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 18
        Text {
            // On the line of the link it continues.
            anchors.baseline: toLogin.baseline
            text: "قبلاً حساب کاربری ساخته‌اید؟ "
            color: Theme.desktopMutedColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
        }
        AuthLinkButton {
            id: toLogin
            objectName: "toLoginButton"
            text: "ورود"
            onClicked: form.loginRequested()
        }
    }
}
