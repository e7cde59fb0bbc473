import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The subscription page: the user's state, a discount code, the plans and the gateway
// dialog; the payment page opens in the browser.
Rectangle {
    id: page
    objectName: "subscriptionScreen"
    property var routeEntry
    property SubscriptionBloc controller

    readonly property var blocState: controller ? controller.state : null
    readonly property var vip: TempDb.vipInfo
    property bool gatewayDialogOpen: false
    // The last loaded state's one-shot values, to act on each new one once.
    property string _lastFeedback: ""
    property bool _lastHadFeedback: false
    property string _lastPaymentUrl: ""
    property bool _lastLoaded: false

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (page.controller)
            page.controller.load()
    }

    function showGatewayDialog() {
        if (page.gatewayDialogOpen)
            return
        if (page.blocState && page.blocState.isLoaded && page.blocState.hasSelectedPlan) {
            page.controller.loadGateways()
            page.gatewayDialogOpen = true
            gatewayDialog.open()
        } else {
            Snackbar.showVelmoraSnackbar(page, "ابتدا یک پلن را انتخاب کنید")
        }
    }

    // A tap selects the plan, then opens the dialog once the selection has been drawn.
    function planTapped(index) {
        page.controller.selectPlan(index)
        afterFrame.restart()
    }

    function _onState() {
        const s = page.blocState
        if (!s)
            return
        const wasLoaded = page._lastLoaded
        const lastFeedback = page._lastFeedback
        const lastHadFeedback = page._lastHadFeedback
        const lastUrl = page._lastPaymentUrl
        page._lastLoaded = s.isLoaded
        page._lastHadFeedback = s.isLoaded && s.hasFeedback
        page._lastFeedback = s.isLoaded ? s.feedbackMessage : ""
        page._lastPaymentUrl = s.isLoaded ? s.paymentUrl : ""
        if (!s.isLoaded)
            return
        if (s.paymentUrl !== "" && s.paymentUrl !== lastUrl) {
            if (gatewayDialog.opened)
                gatewayDialog.close()
            const url = s.paymentUrl
            page.controller.clearPaymentUrl()
            page.controller.openPaymentUrl(url)
            return
        }
        if (s.hasFeedback && (!wasLoaded || !lastHadFeedback || s.feedbackMessage !== lastFeedback)) {
            Snackbar.showVelmoraSnackbar(page, s.feedbackMessage)
            page.controller.clearFeedback()
        }
    }

    Connections {
        target: page.controller
        function onStateChanged() { page._onState() }
    }

    LoadingWidget {
        objectName: "subscriptionLoading"
        anchors.centerIn: parent
        visible: !page.blocState || page.blocState.isLoading
    }

    Column {
        objectName: "subscriptionError"
        anchors.centerIn: parent
        spacing: 16
        visible: !!page.blocState && page.blocState.isError
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.blocState ? page.blocState.message : ""
            textFormat: Text.PlainText
            color: Theme.text60Color
            font.family: "vazir"
            font.pixelSize: Theme.labelLarge
        }
        TextButton {
            objectName: "subscriptionRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "تلاش مجدد"
            font.family: "vazir"
            onClicked: page.controller.load()
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !!page.blocState && page.blocState.isLoaded
        contentHeight: content.implicitHeight + 64
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: (scroller.width - width) / 2
            y: 32
            width: Math.min(1001, scroller.width - 48)
            spacing: 0

            // The title row.
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 8
                    Text {
                        text: "تمدید اشتراک"
                        color: "white"
                        font.family: "vazir"
                        font.pixelSize: Theme.titleMedium
                        font.bold: true
                    }
                    RowLayout {
                        visible: page.vip.haveVip
                        spacing: 8
                        StatusTag { text: "اشتراک پرو فعال است" }
                        Text { text: "."; color: Theme.activeGreenColor; font.pixelSize: Theme.titleSmall }
                        StatusTag {
                            objectName: "subscriptionDaysTag"
                            text: page.vip.days + " روز باقی مانده است"
                        }
                    }
                    Text {
                        objectName: "subscriptionNone"
                        visible: !page.vip.haveVip
                        text: "اشتراک فعالی ندارید"
                        color: Theme.desktopMutedColor
                        font.family: "vazir"
                        font.pixelSize: Theme.bodyMedium
                    }
                }
                Item { Layout.fillWidth: true }
                AbstractButton {
                    id: back
                    objectName: "subscriptionBack"
                    implicitWidth: backRow.implicitWidth + 16
                    implicitHeight: 40
                    onClicked: Router.canPop ? Router.pop() : Router.go("/profile")
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    contentItem: Row {
                        id: backRow
                        spacing: 8
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "بازگشت به پروفایل"
                            color: back.hovered ? "white" : Theme.text80Color
                            font.family: "vazir"
                            font.pixelSize: Theme.bodyMedium
                        }
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            source: "qrc:/qt/qml/Velmora/assets/img/arrow_left.svg"
                            sourceSize: Qt.size(18, 18)
                        }
                    }
                    background: Item {}
                }
            }

            // The discount row.
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 32
                spacing: 12
                VelmoraTextField {
                    id: discountField
                    objectName: "discountField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 54
                    enabled: !page.blocState || !page.blocState.isVerifyingDiscount
                    placeholderText: "کد تخفیف دارید؟ اینجا وارد کنید ..."
                    placeholderTextColor: Theme.text40Color
                    color: "white"
                    font.family: "vazir"
                    font.pixelSize: Theme.labelLarge
                    leftPadding: 16
                    rightPadding: 16
                    // No white space, typed or pasted.
                    onTextEdited: {
                        const clean = text.replace(/\s/g, "")
                        if (clean !== text) {
                            const at = cursorPosition - (text.length - clean.length)
                            text = clean
                            cursorPosition = Math.max(0, at)
                        }
                    }
                    onAccepted: {
                        if (page.blocState && !page.blocState.isVerifyingDiscount)
                            page.controller.applyDiscount(text)
                    }
                    background: Rectangle {
                        radius: 12
                        color: Theme.fill04Color
                        border.width: 1
                        border.color: page.blocState && page.blocState.hasDiscount ? Qt.rgba(0.29, 0.87, 0.5, 0.45)
                                                                                   : Qt.rgba(1, 1, 1, 0.15)
                    }
                }
                Button {
                    id: applyButton
                    objectName: "discountApply"
                    Layout.preferredHeight: 54
                    Layout.preferredWidth: 140
                    enabled: !page.blocState || !page.blocState.isVerifyingDiscount
                    text: page.blocState && page.blocState.hasDiscount ? "اعمال مجدد" : "اعمال کد"
                    font.family: "vazir"
                    font.pixelSize: Theme.bodyMedium
                    onClicked: page.controller.applyDiscount(discountField.text)
                    contentItem: Item {
                        Spinner {
                            anchors.centerIn: parent
                            visible: !!page.blocState && page.blocState.isVerifyingDiscount
                            running: visible
                            size: 24
                            stroke: 2
                            color: "white"
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: !page.blocState || !page.blocState.isVerifyingDiscount
                            text: applyButton.text
                            font: applyButton.font
                            color: "white"
                        }
                    }
                    background: Rectangle {
                        radius: 12
                        color: applyButton.hovered ? Theme.fill06Color : "transparent"
                        border.width: 1
                        border.color: Theme.line30Color
                    }
                }
            }

            // The plans.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 16
                Repeater {
                    model: page.blocState ? page.blocState.plans : []
                    delegate: PlanCard {
                        required property var modelData
                        required property int index
                        objectName: "planCard" + index
                        Layout.fillWidth: true
                        plan: modelData
                        onTapped: page.planTapped(index)
                    }
                }
                Rectangle {
                    objectName: "noPlans"
                    visible: !!page.blocState && page.blocState.planCount === 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: 120
                    radius: 12
                    color: Theme.fill03Color
                    Text {
                        anchors.centerIn: parent
                        text: "پلنی برای نمایش وجود ندارد"
                        color: Theme.desktopMutedColor
                        font.family: "vazir"
                        font.pixelSize: Theme.labelLarge
                    }
                }
            }

            Button {
                id: payButton
                objectName: "payButton"
                visible: !!page.blocState && page.blocState.planCount > 0
                enabled: !!page.blocState && page.blocState.hasSelectedPlan
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 32
                Layout.preferredHeight: 54
                Layout.preferredWidth: 320
                text: "پرداخت و تمدید اشتراک"
                font.family: "vazir"
                font.pixelSize: Theme.titleSmall
                font.bold: true
                opacity: enabled ? 1 : 0.5
                onClicked: page.showGatewayDialog()
                contentItem: Text {
                    text: payButton.text
                    font: payButton.font
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle { radius: 12; color: Theme.blueColor }
            }
            Text {
                visible: payButton.visible
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                text: "خرید اشتراک به معنای پذیرش قوانین ولمورا است."
                color: Theme.desktopMutedColor
                font.family: "vazir"
                font.pixelSize: Theme.label
            }
        }
    }

    Timer {
        id: afterFrame
        interval: 16
        onTriggered: page.showGatewayDialog()
    }

    GatewayAlert {
        id: gatewayDialog
        blocState: page.blocState
        onGatewayChosen: function(slug) { page.controller.buy(slug) }
        onClosed: page.gatewayDialogOpen = false
    }

    component StatusTag: Rectangle {
        property alias text: label.text
        implicitWidth: label.implicitWidth + 16
        implicitHeight: 28
        radius: 6
        color: Qt.rgba(0.29, 0.87, 0.5, 0.14)
        Text {
            id: label
            anchors.centerIn: parent
            color: Theme.activeGreenColor
            font.family: "vazir"
            font.pixelSize: Theme.label
        }
    }
}
