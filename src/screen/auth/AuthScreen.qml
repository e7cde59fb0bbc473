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
    readonly property bool loading: blocState ? blocState.kind === AuthKinds.Loading : false

    property bool isLoginTab: true
    property bool usePassword: true
    property bool otpSent: false
    property bool qrExpanded: true
    property string otpPhone: ""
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

    Component.onCompleted: qr.connectSocket()
    Component.onDestruction: {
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
        if (state.kind === AuthKinds.Loading) {
            if (!page.loadingDialog)
                page.loadingDialog = Widgets.showLoadingDialog(page)
            return
        }
        if (page.loadingDialog) {
            page.loadingDialog.close()
            page.loadingDialog = null
        }
        switch (state.kind) {
        case AuthKinds.Error:
        case AuthKinds.ForgotPasswordSent:
            Snackbar.showVelmoraSnackbarMessage(state.message)
            break
        case AuthKinds.DeviceLimit:
            page._showDevices(state.devices)
            break
        case AuthKinds.DeviceDeleted:
            // The controller repeats the way in; Google's needs the browser again.
            if (state.repeatsGoogle)
                page._signInWithGoogle()
            else
                page.controller.repeatSignIn()
            break
        case AuthKinds.OtpSent:
            page.otpSent = true
            page.otpPhone = state.phone
            otpForm.phone = state.phone
            otpForm.clearCode()
            break
        case AuthKinds.Success:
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
    }
    function _submitLogin() {
        page._beforeSubmit()
        page.controller.loginWithUsername(passwordForm.username, passwordForm.password)
    }
    function _submitRegister() {
        if (!signupForm.termsAccepted)
            return
        page._beforeSubmit()
        page.controller.registerUser(signupForm.email, signupForm.username, signupForm.password, signupForm.phone)
    }
    function _submitSendOtp() {
        if (!page.controller.otpResendAllowed)
            return
        page._beforeSubmit()
        page.controller.sendOtp(otpForm.phone)
    }
    function _submitVerifyOtp() {
        page._beforeSubmit()
        const phone = page.otpPhone.length > 0 ? page.otpPhone : otpForm.phone.trim()
        page.controller.verifyOtp(phone, otpForm.code())
    }
    function _signInWithGoogle() {
        if (google.busy)
            return
        google.start()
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
                            otpForm.clearCode()
                        }
                        onOtpChosen: page.usePassword = false
                    }

                    PasswordLoginForm {
                        id: passwordForm
                        visible: page.usePassword
                        Layout.fillWidth: true
                        Layout.topMargin: 18
                        loading: page.loading
                        onSubmitted: page._submitLogin()
                        onForgotPasswordRequested: page._showForgotPasswordDialog()
                    }

                    OtpLoginForm {
                        id: otpForm
                        visible: !page.usePassword
                        Layout.fillWidth: true
                        Layout.topMargin: 18
                        loading: page.loading
                        codeSent: page.otpSent
                        resendSeconds: page.controller ? page.controller.resendSeconds : 0
                        resendAllowed: page.controller ? page.controller.otpResendAllowed : true
                        onSendRequested: page._submitSendOtp()
                        onVerifyRequested: page._submitVerifyOtp()
                    }

                    AuthOrDivider { text: "یا ورود با"; Layout.fillWidth: true; Layout.topMargin: 22 }
                    AuthGoogleButton {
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

            SignUpForm {
                id: signupForm
                objectName: "signupPanel"
                visible: !page.isLoginTab
                Layout.topMargin: 30
                Layout.fillWidth: true
                onRegisterRequested: page._submitRegister()
                onGoogleRequested: page._signInWithGoogle()
                onLoginRequested: page._chooseTab(true)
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
        background: Rectangle { radius: 10; color: Theme.fill08Color }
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

    // The two tab pills: wider and rounder than the page's other pills, a bold label that
    // does not change, no hover tint.
    component TabPill: PillButton {
        implicitWidth: 120
        implicitHeight: 40
        radius: 20
        idleInk: Theme.desktopMutedColor
        labelSize: Theme.bodyLarge
        labelWeight: Font.Bold
        hoverTint: false
        fades: true
    }

    component TabPills: Row {
        id: pills
        property bool loginTab: true
        signal tabChosen(bool login)
        spacing: 8
        TabPill {
            objectName: "loginTabPill"
            text: "ورود"
            selected: pills.loginTab
            onClicked: pills.tabChosen(true)
        }
        TabPill {
            objectName: "signupTabPill"
            text: "ثبت‌نام"
            selected: !pills.loginTab
            onClicked: pills.tabChosen(false)
        }
    }

    component MethodChip: AbstractButton {
        id: chip
        property bool selected: false
        implicitHeight: 40
        focusPolicy: Qt.NoFocus
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 12
            color: chip.selected ? Theme.blue18Color
                               : Theme.fill04Color
            border.width: 1
            border.color: chip.selected ? Theme.blueColor : Theme.line08Color
        }
        contentItem: Text {
            text: chip.text
            color: chip.selected ? "white" : Theme.desktopMutedColor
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
            selected: methods.usePassword
            onClicked: methods.passwordChosen()
        }
        MethodChip {
            objectName: "otpMethodChip"
            Layout.fillWidth: true
            text: "موبایل و کد تایید"
            selected: !methods.usePassword
            onClicked: methods.otpChosen()
        }
    }

}
