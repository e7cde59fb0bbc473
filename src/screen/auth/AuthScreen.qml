import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The sign-in page: the password and code forms, Google, the QR panel and registration.
// It sends what was typed to its controller and turns the controller's states into the
// loading dialog, snackbars, the devices dialog and the way out.
Rectangle {
    id: page
    objectName: "authScreen"
    property var routeEntry
    property AuthBloc controller

    readonly property var blocState: controller ? controller.state : null
    readonly property bool loading: blocState ? blocState.kind === AuthBloc.Loading : false

    property bool isLoginTab: true
    property bool usePassword: true
    property bool otpSent: false
    property bool termsAccepted: false
    property bool qrExpanded: true
    property bool obscureLoginPassword: true
    property bool obscureSignupPassword: true
    property bool lastWayGoogle: false
    property string otpPhone: ""
    property string easyLoginToken: ""
    property int resendSeconds: 0
    property var loadingDialog: null
    property var devicesDialog: null

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    QrLogin {
        id: qr
        objectName: "qrLogin"
        onQrShown: page.qrExpanded = true
        onEasyLoginToken: function (token) {
            page.easyLoginToken = token
            page.lastWayGoogle = false
            if (page.controller)
                page.controller.loginWithToken(token)
        }
    }

    GoogleLogin {
        id: google
        objectName: "googleLogin"
        onIdTokenReceived: function (idToken) {
            if (page.controller)
                page.controller.loginWithGoogle(idToken)
        }
        onFailed: function (message) { Snackbar.showVelmoraSnackbar(page, message) }
    }

    Timer {
        id: resendTimer
        objectName: "resendTimer"
        interval: 1000
        repeat: true
        onTriggered: {
            if (page.resendSeconds > 1) {
                page.resendSeconds -= 1
            } else {
                stop()
                page.resendSeconds = 0
            }
        }
    }

    Component.onCompleted: qr.connectSocket()
    Component.onDestruction: {
        resendTimer.stop()
        qr.close()
        if (page.loadingDialog)
            page.loadingDialog.close()
    }

    Connections {
        target: page.controller
        function onStateChanged() { page._react(page.controller.state) }
    }

    // Every state reaches the page once: one loading dialog per busy period, closed by the
    // next state of another kind.
    function _react(state) {
        if (state.kind === AuthBloc.Loading) {
            if (!page.loadingDialog)
                page.loadingDialog = Widgets.showLoadingDialog(page)
            return
        }
        if (page.loadingDialog) {
            page.loadingDialog.close()
            page.loadingDialog = null
        }
        switch (state.kind) {
        case AuthBloc.Error:
        case AuthBloc.ForgotPasswordSent:
            Snackbar.showVelmoraSnackbarMessage(state.message)
            break
        case AuthBloc.DeviceLimit:
            page._showDevices(state.devices)
            break
        case AuthBloc.DeviceDeleted:
            page._retryAfterDeviceDeleted()
            break
        case AuthBloc.OtpSent:
            page.otpSent = true
            page.otpPhone = state.phone
            loginPhoneField.text = state.phone
            otpBoxes.clear()
            page._startOtpResendCooldown()
            break
        case AuthBloc.Success:
            Router.go("/main")
            AuthForms.markDeepLinksReady()
            break
        }
    }

    // A choice carries the recovery on; leaving without one ends it.
    function _showDevices(devices) {
        let chose = false
        const handle = Widgets.showDevicesAlert(page, devices, function (index) {
            chose = true
            if (page.controller)
                page.controller.deleteDevice(index)
        })
        page.devicesDialog = handle
        if (!handle)
            return
        handle.closed.connect(function () {
            if (page.devicesDialog === handle)
                page.devicesDialog = null
            if (!chose && page.controller)
                page.controller.leaveDevices()
        })
    }
    function _beforeSubmit() {
        page.forceActiveFocus()
        page.easyLoginToken = ""
        page.lastWayGoogle = false
    }
    function _submitLogin() {
        page._beforeSubmit()
        page.controller.loginWithUsername(loginUsernameField.text, loginPasswordField.text)
    }
    function _submitRegister() {
        if (!page.termsAccepted)
            return
        page._beforeSubmit()
        page.controller.registerUser(signupEmailField.text, signupUsernameField.text, signupPasswordField.text,
                                     signupPhoneField.text)
    }
    function _submitSendOtp() {
        if (page.resendSeconds > 0)
            return
        page._beforeSubmit()
        page.controller.sendOtp(loginPhoneField.text)
    }
    function _submitVerifyOtp() {
        page._beforeSubmit()
        const phone = page.otpPhone.length > 0 ? page.otpPhone : loginPhoneField.text.trim()
        page.controller.verifyOtp(phone, otpBoxes.code())
    }
    function _startOtpResendCooldown() {
        resendTimer.stop()
        page.resendSeconds = AuthForms.resendSeconds
        resendTimer.start()
    }
    function _signInWithGoogle() {
        if (google.busy)
            return
        page.lastWayGoogle = true
        page.easyLoginToken = ""
        google.start()
    }
    function _retryAfterDeviceDeleted() {
        if (page.lastWayGoogle)
            page._signInWithGoogle()
        else if (page.easyLoginToken.length > 0)
            page.controller.loginWithToken(page.easyLoginToken)
        else if (page.usePassword || !page.otpSent)
            page._submitLogin()
        else
            page._submitVerifyOtp()
    }
    function _goBack() {
        if (Router.canPop)
            Router.pop()
        else
            Router.go("/main")
    }
    function _chooseTab(login) {
        page.isLoginTab = login
        page.qrExpanded = login
    }
    function _showForgotPasswordDialog() {
        const dialog = forgotDialog.createObject(page)
        dialog.closed.connect(function () { dialog.destroy() })
        dialog.open()
    }

    Component {
        id: forgotDialog
        ForgotPasswordDialog {
            onSubmitted: function (email) {
                if (page.controller)
                    page.controller.forgotPassword(email)
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 44 + 50
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            objectName: "authColumn"
            y: 44
            width: AuthForms.columnWidth(page.width, page.isLoginTab)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 0

            BrandHeader { Layout.fillWidth: true }

            TabPills {
                Layout.topMargin: 26
                Layout.alignment: Qt.AlignHCenter
                loginTab: page.isLoginTab
                onTabChosen: function (login) { page._chooseTab(login) }
            }

            // The QR panel beside the login panel, or under it where both do not fit.
            GridLayout {
                objectName: "loginRow"
                readonly property bool qrBeside: column.width >= AuthForms.qrBesideWidth
                visible: page.isLoginTab
                Layout.topMargin: 30
                Layout.fillWidth: true
                columns: qrBeside ? 2 : 1
                columnSpacing: 22
                rowSpacing: 22

                ColumnLayout {
                    objectName: "loginPanel"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 0

                    MethodTabs {
                        Layout.fillWidth: true
                        usePassword: page.usePassword
                        onPasswordChosen: {
                            page.usePassword = true
                            page.otpSent = false
                            page.otpPhone = ""
                            otpBoxes.clear()
                        }
                        onOtpChosen: page.usePassword = false
                    }

                    // The password method.
                    ColumnLayout {
                        visible: page.usePassword
                        Layout.fillWidth: true
                        Layout.topMargin: 18
                        spacing: 0
                        FieldLabel { text: "نام کاربری" }
                        AuthField {
                            id: loginUsernameField
                            objectName: "loginUsernameField"
                            Layout.fillWidth: true
                            placeholderText: "نام کاربری خود را وارد کنید"
                            onAccepted: loginPasswordField.forceActiveFocus()
                        }
                        FieldLabel { text: "رمز عبور"; Layout.topMargin: 14 }
                        AuthField {
                            id: loginPasswordField
                            objectName: "loginPasswordField"
                            Layout.fillWidth: true
                            placeholderText: "رمز عبور خود را وارد کنید"
                            hidden: page.obscureLoginPassword
                            showEyeButton: true
                            onEyeClicked: page.obscureLoginPassword = !page.obscureLoginPassword
                            onAccepted: if (!page.loading) page._submitLogin()
                        }
                        TextButton {
                            objectName: "forgotPasswordButton"
                            Layout.topMargin: 8
                            text: "فراموشی رمز عبور؟"
                            enabled: !page.loading
                            onClicked: page._showForgotPasswordDialog()
                        }
                        AuthPrimaryButton {
                            objectName: "loginButton"
                            Layout.fillWidth: true
                            Layout.topMargin: 14
                            text: "ورود"
                            enabled: !page.loading
                            onClicked: page._submitLogin()
                        }
                    }

                    // The mobile number and one-time code method.
                    ColumnLayout {
                        visible: !page.usePassword
                        Layout.fillWidth: true
                        Layout.topMargin: 18
                        spacing: 0
                        FieldLabel { text: "شماره موبایل" }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            AuthField {
                                id: loginPhoneField
                                objectName: "loginPhoneField"
                                Layout.fillWidth: true
                                placeholderText: "۰۹۱۲۳۴۵۶۷۸۹"
                                inputMethodHints: Qt.ImhDialableCharactersOnly
                                onAccepted: if (!page.loading) page._submitSendOtp()
                            }
                            AbstractButton {
                                id: sendOtpButton
                                objectName: "sendOtpButton"
                                implicitHeight: 46
                                implicitWidth: 110
                                focusPolicy: Qt.NoFocus
                                text: "دریافت کد"
                                // Always tappable; inert while busy or counting down.
                                onClicked: if (!page.loading) page._submitSendOtp()
                                HoverHandler { cursorShape: Qt.PointingHandCursor }
                                background: Rectangle {
                                    radius: 12
                                    color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.15)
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
                            visible: page.otpSent
                            Layout.fillWidth: true
                            spacing: 0
                            FieldLabel { text: "کد تایید"; Layout.topMargin: 14 }
                            OtpBoxes {
                                id: otpBoxes
                                Layout.fillWidth: true
                                Layout.preferredHeight: 50
                                onCompleted: if (!page.loading) page._submitVerifyOtp()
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
                                TextButton {
                                    objectName: "resendButton"
                                    text: AuthForms.resendLabel(page.resendSeconds)
                                    enabled: !page.loading && page.resendSeconds <= 0
                                    onClicked: page._submitSendOtp()
                                }
                            }
                            AuthPrimaryButton {
                                objectName: "verifyOtpButton"
                                Layout.fillWidth: true
                                Layout.topMargin: 14
                                text: "ورود"
                                enabled: !page.loading
                                onClicked: page._submitVerifyOtp()
                            }
                        }
                    }

                    OrDivider { text: "یا ورود با"; Layout.fillWidth: true; Layout.topMargin: 22 }
                    SocialButtons {
                        Layout.fillWidth: true
                        Layout.topMargin: 14
                        onClicked: page._signInWithGoogle()
                    }
                }

                QrPanel {
                    objectName: "qrPanel"
                    Layout.alignment: parent.qrBeside ? Qt.AlignTop : Qt.AlignTop | Qt.AlignHCenter
                    Layout.preferredWidth: implicitWidth
                    Layout.preferredHeight: implicitHeight
                    expanded: page.qrExpanded
                    qrData: qr.qrData
                    loginCode: qr.loginCode
                    onExpandRequested: page.qrExpanded = true
                    onCollapseRequested: page.qrExpanded = false
                    onRefreshRequested: qr.refreshQr()
                    onCopyRequested: {
                        if (AuthForms.copyText(qr.loginCode))
                            Snackbar.showVelmoraSnackbar(page, "کد ورود کپی شد")
                    }
                }
            }

            ColumnLayout {
                objectName: "signupPanel"
                visible: !page.isLoginTab
                Layout.topMargin: 30
                Layout.fillWidth: true
                spacing: 0

                FieldLabel { text: "نام کاربری" }
                AuthField {
                    id: signupUsernameField
                    objectName: "signupUsernameField"
                    Layout.fillWidth: true
                    placeholderText: "یک نام کاربری انتخاب کنید"
                }
                FieldLabel { text: "ایمیل"; Layout.topMargin: 14 }
                AuthField {
                    id: signupEmailField
                    objectName: "signupEmailField"
                    Layout.fillWidth: true
                    placeholderText: "example@mail.com"
                    inputMethodHints: Qt.ImhEmailCharactersOnly
                    LayoutMirroring.enabled: false
                    horizontalAlignment: TextInput.AlignLeft
                }
                FieldLabel { text: "رمز عبور"; Layout.topMargin: 14 }
                AuthField {
                    id: signupPasswordField
                    objectName: "signupPasswordField"
                    Layout.fillWidth: true
                    placeholderText: "حداقل ۸ کاراکتر"
                    hidden: page.obscureSignupPassword
                    showEyeButton: true
                    onEyeClicked: page.obscureSignupPassword = !page.obscureSignupPassword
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
                        color: Qt.rgba(1, 1, 1, 0.35)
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
                    onClicked: page.termsAccepted = !page.termsAccepted
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    contentItem: Row {
                        spacing: 10
                        Rectangle {
                            width: 20
                            height: 20
                            radius: 6
                            anchors.verticalCenter: parent.verticalCenter
                            border.width: page.termsAccepted ? 0 : 1.5
                            border.color: Qt.rgba(1, 1, 1, 0.4)
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: page.termsAccepted ? Theme.blueColor : "transparent" }
                                GradientStop { position: 1; color: page.termsAccepted ? Theme.desktopAccentDarkColor : "transparent" }
                            }
                            Text {
                                anchors.centerIn: parent
                                visible: page.termsAccepted
                                text: "✓"
                                color: "white"
                                font.pixelSize: 14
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
                    enabled: page.termsAccepted
                    onClicked: page._submitRegister()
                }
                OrDivider { text: "یا ثبت‌نام با"; Layout.fillWidth: true; Layout.topMargin: 22 }
                SocialButtons {
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    onClicked: page._signInWithGoogle()
                }
                Row {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 18
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "قبلاً حساب کاربری ساخته‌اید؟ "
                        color: Theme.desktopMutedColor
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySmall
                    }
                    TextButton {
                        objectName: "toLoginButton"
                        text: "ورود"
                        onClicked: page._chooseTab(true)
                    }
                }
            }
        }
    }

    AbstractButton {
        objectName: "closeButton"
        width: 34
        height: 34
        y: 18
        // 18 px from the right edge, whatever the direction.
        x: page.width - 18 - width
        LayoutMirroring.enabled: false
        focusPolicy: Qt.NoFocus
        onClicked: page._goBack()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle { radius: 10; color: Qt.rgba(1, 1, 1, 0.08) }
        contentItem: SvgIcon {
            source: "qrc:/qt/qml/Velmora/assets/img/icon_close.svg"
            color: "white"
        }
    }

    // Centred over the whole column: the texts fill its width, so the header does too.
    component BrandHeader: ColumnLayout {
        id: brand
        spacing: 10
        Image {
            objectName: "brandLogo"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(400, brand.width)
            Layout.preferredHeight: Layout.preferredWidth * 120 / 400
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
            source: "qrc:/qt/qml/Velmora/assets/img/logo_large.png"
        }
        Text {
            objectName: "brandTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "به ولمورا خوش آمدید"
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleLarge
            font.weight: Font.Bold
        }
        Text {
            objectName: "brandSlogan"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "فیلم و سریال، هر جا هر وقت"
            color: Theme.desktopMutedColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
        }
    }

    component Pill: AbstractButton {
        id: pill
        property bool chosen: false
        implicitWidth: 120
        implicitHeight: 40
        focusPolicy: Qt.NoFocus
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 20
            color: pill.chosen ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.04)
            border.width: pill.chosen ? 0 : 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
            Behavior on color { ColorAnimation { duration: 150 } }
        }
        contentItem: Text {
            text: pill.text
            color: pill.chosen ? "white" : Theme.desktopMutedColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyLarge
            font.weight: Font.Bold
        }
    }

    component TabPills: Row {
        id: pills
        property bool loginTab: true
        signal tabChosen(bool login)
        spacing: 8
        Pill {
            objectName: "loginTabPill"
            text: "ورود"
            chosen: pills.loginTab
            onClicked: pills.tabChosen(true)
        }
        Pill {
            objectName: "signupTabPill"
            text: "ثبت‌نام"
            chosen: !pills.loginTab
            onClicked: pills.tabChosen(false)
        }
    }

    component MethodChip: AbstractButton {
        id: chip
        property bool chosen: false
        implicitHeight: 40
        focusPolicy: Qt.NoFocus
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 12
            color: chip.chosen ? Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.18)
                               : Qt.rgba(1, 1, 1, 0.04)
            border.width: 1
            border.color: chip.chosen ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.08)
        }
        contentItem: Text {
            text: chip.text
            color: chip.chosen ? "white" : Theme.desktopMutedColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
        }
    }

    component MethodTabs: RowLayout {
        id: methods
        property bool usePassword: true
        signal passwordChosen()
        signal otpChosen()
        spacing: 8
        MethodChip {
            objectName: "passwordMethodChip"
            Layout.fillWidth: true
            text: "نام کاربری و رمز عبور"
            chosen: methods.usePassword
            onClicked: methods.passwordChosen()
        }
        MethodChip {
            objectName: "otpMethodChip"
            Layout.fillWidth: true
            text: "موبایل و کد تایید"
            chosen: !methods.usePassword
            onClicked: methods.otpChosen()
        }
    }

    component FieldLabel: Text {
        Layout.bottomMargin: 6
        color: Theme.desktopMutedColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmall
    }

    component TextButton: AbstractButton {
        id: textButton
        focusPolicy: Qt.NoFocus
        implicitHeight: 28
        HoverHandler { cursorShape: textButton.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
        contentItem: Text {
            text: textButton.text
            color: textButton.enabled ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.3)
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
        }
    }

    component OrDivider: RowLayout {
        id: divider
        property string text
        spacing: 10
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Qt.rgba(1, 1, 1, 0.1) }
        Text {
            text: divider.text
            color: Theme.desktopMutedColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySmall
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Qt.rgba(1, 1, 1, 0.1) }
    }

    component SocialButtons: AbstractButton {
        id: googleButton
        objectName: "googleButton"
        implicitHeight: 46
        focusPolicy: Qt.NoFocus
        text: "گوگل"
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 12
            color: googleButton.hovered ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(1, 1, 1, 0.04)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 10
                GoogleMark { anchors.verticalCenter: parent.verticalCenter }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: googleButton.text
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                }
            }
        }
    }

    // A small circle in the four Google colours.
    component GoogleMark: Canvas {
        width: 20
        height: 20
        onPaint: {
            const ctx = getContext("2d")
            const colours = ["#4285F4", "#34A853", "#FBBC05", "#EA4335"]
            ctx.lineWidth = 4
            for (let i = 0; i < 4; ++i) {
                ctx.beginPath()
                ctx.strokeStyle = colours[i]
                ctx.arc(10, 10, 7, i * Math.PI / 2, (i + 1) * Math.PI / 2)
                ctx.stroke()
            }
        }
    }
}
