import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Velmora

// The profile page: the hero, the user's own address, five tab pills and the selected tab.
// Action messages arrive as snackbars; a busy action holds the loading dialog.
Rectangle {
    id: page
    objectName: "profileScreen"
    property var routeEntry
    property ProfileBloc controller

    readonly property var blocState: controller ? controller.state : null
    // The state the page is drawn from: busy, failed and succeeded actions keep the view.
    property var shown: null
    property int tab: 0
    property bool autoPlay: true
    property var _loading: null
    property int _previousKind: ProfileKinds.Initial

    readonly property var dash: shown && shown.hasDashboard ? shown.dashboard : ({})
    readonly property var tabLabels: ["نمای کلی", "ویرایش اطلاعات", "امنیت و تنظیمات", "تنظیمات پخش", "ورود تلویزیون"]

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (page.controller)
            page.controller.load()
    }

    Connections {
        target: page.controller
        function onStateChanged() {
            const state = page.controller.state
            const kind = state.kind
            if (kind === ProfileKinds.Initial || kind === ProfileKinds.Loaded
                    || (kind === ProfileKinds.Error && page._previousKind !== ProfileKinds.Loaded))
                page.shown = state
            if (kind === ProfileKinds.Busy || kind === ProfileKinds.LogoutLoading) {
                if (!page._loading)
                    page._loading = Widgets.showLoadingDialog(page)
            } else {
                if (page._loading) {
                    page._loading.close()
                    page._loading = null
                }
                if (kind === ProfileKinds.Error || kind === ProfileKinds.ActionSuccess)
                    Snackbar.showVelmoraSnackbar(page, state.message)
                else if (kind === ProfileKinds.LogoutSuccess)
                    Router.go("/main")
            }
            page._previousKind = kind
        }
    }

    Component.onDestruction: {
        if (page._loading)
            page._loading.close()
    }

    component Card: Rectangle {
        radius: 16
        color: Qt.rgba(1, 1, 1, 0.04)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.07)
    }

    component Label14: Text {
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: 14
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
    }

    component Pill: AbstractButton {
        id: pill
        property bool selected: false
        property color fill: Theme.blueColor
        focusPolicy: Qt.NoFocus
        leftPadding: 16
        rightPadding: 16
        implicitHeight: 38
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 12
            color: pill.selected ? pill.fill : Qt.rgba(1, 1, 1, pill.hovered ? 0.08 : 0.04)
            border.width: pill.selected ? 0 : 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
        }
        contentItem: Text {
            text: pill.text
            color: pill.selected ? "white" : Qt.rgba(1, 1, 1, 0.75)
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: pill.selected ? Font.DemiBold : Font.Normal
        }
    }

    component Field: TextField {
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 14
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.4)
        background: Rectangle { radius: 10; color: Qt.rgba(1, 1, 1, 0.06); border.width: 1; border.color: Qt.rgba(1, 1, 1, 0.1) }
    }

    LoadingWidget {
        anchors.centerIn: parent
        visible: !page.shown || page.shown.kind === ProfileKinds.Initial
    }

    AbstractButton {
        objectName: "profileRetry"
        anchors.centerIn: parent
        visible: page.shown !== null && page.shown.kind === ProfileKinds.Error
        onClicked: page.controller.load()
        contentItem: Text { text: "تلاش مجدد"; color: Theme.blueColor; font.family: Theme.fontFamily; font.pixelSize: 15 }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: page.shown !== null && page.shown.kind === ProfileKinds.Loaded
        contentHeight: column.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(1180, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 20

            // _ProfileHero
            Card {
                objectName: "profileHero"
                Layout.fillWidth: true
                implicitHeight: 168
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 24
                    spacing: 20
                    Rectangle {
                        Layout.preferredWidth: 120
                        Layout.preferredHeight: 120
                        radius: 60
                        gradient: Gradient {
                            GradientStop { position: 0; color: Theme.desktopAccentDarkColor }
                            GradientStop { position: 1; color: Theme.blueColor }
                        }
                        RoundedImage {
                            anchors.fill: parent
                            radius: 60
                            source: page.dash.avatar ? Widgets.safeUrl(page.dash.avatar) : ""
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        RowLayout {
                            spacing: 12
                            Text {
                                objectName: "profileName"
                                text: page.shown ? page.shown.displayName : ""
                                textFormat: Text.PlainText
                                color: "white"
                                font.family: Theme.fontFamily
                                font.pixelSize: 22
                                font.weight: Font.Bold
                            }
                            Rectangle { width: 8; height: 8; radius: 4; color: (page.dash.vipTime || 0) > 0 ? "#4ADE80" : "#F2536B" }
                            Label14 {
                                objectName: "profileBadge"
                                text: (page.dash.vipTime || 0) > 0 ? "اشتراک حرفه\u200cای فعال" : "بدون اشتراک فعال"
                                color: Qt.rgba(1, 1, 1, 0.75)
                            }
                        }
                        Label14 { text: page.shown ? page.shown.email : ""; visible: text !== ""; color: Qt.rgba(1, 1, 1, 0.6) }
                        Label14 { text: "تاریخ ثبت نام: " + (page.dash.registeredAt || ""); color: Qt.rgba(1, 1, 1, 0.6) }
                    }
                    Pill {
                        objectName: "profileLogout"
                        text: "خروج از حساب کاربری"
                        onClicked: page._confirmLogout()
                    }
                }
            }

            // _DomainBanner
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 52
                radius: 14
                color: Qt.rgba(0.29, 0.87, 0.5, 0.08)
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    Label14 { text: "آدرس اختصاصی و بدون فیلتر شما:" }
                    Rectangle {
                        Layout.preferredWidth: domain.implicitWidth + 24
                        Layout.preferredHeight: 30
                        radius: 8
                        color: Qt.rgba(0, 0, 0, 0.35)
                        Label14 { id: domain; anchors.centerIn: parent; text: page.dash.specialDomain || "" }
                    }
                    Item { Layout.fillWidth: true }
                }
            }

            // _TabPills
            Flow {
                Layout.fillWidth: true
                spacing: 10
                Repeater {
                    model: page.tabLabels
                    Pill {
                        objectName: "profileTab"
                        required property int index
                        required property string modelData
                        text: modelData
                        selected: page.tab === index
                        onClicked: page.tab = index
                    }
                }
            }

            Loader {
                objectName: "profileTabContent"
                Layout.fillWidth: true
                sourceComponent: [overviewTab, editTab, settingsTab, playbackTab, tvTab][page.tab]
            }
        }
    }

    function _confirmLogout() {
        ProfileDialogs.confirm(page, "آیا می\u200cخواهید از حساب کاربری خود خارج شوید؟", "بله", "خیر").then(function (yes) {
            if (yes && page.controller)
                page.controller.logout()
        })
    }

    Component {
        id: overviewTab
        ColumnLayout {
            spacing: 20
            GridLayout {
                objectName: "profileStats"
                Layout.fillWidth: true
                columns: width >= 1100 ? 6 : (width >= 800 ? 3 : 2)
                columnSpacing: 12
                rowSpacing: 12
                Repeater {
                    model: [
                        { label: "دیدمش رفت", count: page.dash.watchedCount, route: "/watch-status-posts", extra: WatchStatusFilters.WatchStatusFilter.watched },
                        { label: "دارم می\u200cبینم", count: page.dash.watchingCount, route: "/watch-status-posts", extra: WatchStatusFilters.WatchStatusFilter.watching },
                        { label: "می\u200cخوام ببینم", count: page.dash.notWatchedCount, route: "/watch-status-posts", extra: WatchStatusFilters.WatchStatusFilter.notWatched },
                        { label: "علاقه\u200cمندی\u200cها", count: page.dash.favoritesCount, route: "/watchlist", extra: undefined },
                        { label: "درخواست\u200cها", count: page.dash.requestsCount, route: "/requests", extra: undefined },
                        { label: "لیست\u200cها", count: page.dash.listsCount, route: "/user-lists", extra: undefined }
                    ]
                    Card {
                        objectName: "profileStatCard"
                        required property var modelData
                        Layout.fillWidth: true
                        implicitHeight: 96
                        Column {
                            anchors.centerIn: parent
                            spacing: 6
                            Text { anchors.horizontalCenter: parent.horizontalCenter; text: String(modelData.count || 0); color: "white"; font.family: Theme.fontFamily; font.pixelSize: 26; font.weight: Font.Bold }
                            Label14 { anchors.horizontalCenter: parent.horizontalCenter; text: modelData.label; color: Qt.rgba(1, 1, 1, 0.7) }
                        }
                        TapHandler { onTapped: Router.push(modelData.route, modelData.extra) }
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                    }
                }
            }
            Card {
                Layout.fillWidth: true
                implicitHeight: 110
                Column {
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 8
                    Label14 { text: "اشتراک حرفه\u200cای ماهانه"; font.pixelSize: 18; font.weight: Font.Bold }
                    Label14 { text: "تاریخ انقضا: " + (page.dash.vipEndDate ? page.dash.vipEndDate : "—"); color: Qt.rgba(1, 1, 1, 0.7) }
                    Label14 { text: String(page.dash.devicesCount || 0) + " از " + "4" + " دستگاه فعال"; color: Qt.rgba(1, 1, 1, 0.7) }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label14 { text: "در حال تماشا"; font.pixelSize: 18; font.weight: Font.Bold; Layout.fillWidth: true }
                ViewAllButton { visible: page.shown && !page.shown.isPlayStatusLoading; onClicked: Router.push("/watch-status-posts") }
            }
            Label14 {
                visible: page.shown && !page.shown.isPlayStatusLoading && page.shown.playStatus.length === 0
                text: "موردی در حال تماشا نیست"
                color: Qt.rgba(1, 1, 1, 0.6)
            }
            GridLayout {
                Layout.fillWidth: true
                columns: width >= 900 ? 4 : (width >= 600 ? 2 : 1)
                columnSpacing: 16
                rowSpacing: 16
                Repeater {
                    model: page.shown ? page.shown.playStatus.slice(0, 4) : []
                    WatchingCard {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredHeight: width / 1.35
                        playStatus: modelData
                    }
                }
            }
        }
    }

    Component {
        id: editTab
        Card {
            implicitHeight: editColumn.implicitHeight + 48
            property string preview: ""
            ColumnLayout {
                id: editColumn
                anchors.fill: parent
                anchors.margins: 24
                spacing: 12
                Label14 { text: "ویرایش اطلاعات پروفایل"; font.pixelSize: 18; font.weight: Font.Bold }
                Label14 { text: "برای تغییر عکس، روی دایره کلیک کنید یا فایل را انتخاب کنید"; color: Qt.rgba(1, 1, 1, 0.6) }
                Pill { objectName: "profilePickAvatar"; text: "انتخاب فایل"; onClicked: avatarDialog.open() }
                GridLayout {
                    Layout.fillWidth: true
                    columns: width >= 700 ? 2 : 1
                    columnSpacing: 12
                    rowSpacing: 12
                    Field { id: firstName; objectName: "profileFirstName"; Layout.fillWidth: true; placeholderText: "نام"; text: page.shown ? page.shown.firstName : "" }
                    Field { id: lastName; Layout.fillWidth: true; placeholderText: "نام خانوادگی"; text: page.shown ? page.shown.lastName : "" }
                    Field { id: nickname; Layout.fillWidth: true; placeholderText: "نام مستعار"; text: page.shown ? page.shown.nickname : "" }
                    Field { id: email; Layout.fillWidth: true; placeholderText: "ایمیل"; text: page.shown ? page.shown.email : "" }
                    Field { id: phone; Layout.fillWidth: true; placeholderText: "شماره موبایل"; text: page.shown ? page.shown.phone : "" }
                    Field { id: city; Layout.fillWidth: true; placeholderText: "شهر"; text: page.shown ? page.shown.city : "" }
                }
                Field { id: about; Layout.fillWidth: true; placeholderText: "درباره من"; text: page.shown ? page.shown.description : "" }
                RowLayout {
                    spacing: 10
                    Pill {
                        objectName: "profileSave"
                        selected: true
                        text: "ذخیره تغییرات"
                        onClicked: page.controller.edit(firstName.text.trim(), lastName.text.trim(), nickname.text.trim(),
                                                        email.text.trim(), city.text.trim(), phone.text.trim(), about.text.trim())
                    }
                    Pill {
                        text: "انصراف"
                        onClicked: {
                            firstName.text = page.shown.firstName; lastName.text = page.shown.lastName
                            nickname.text = page.shown.nickname; email.text = page.shown.email
                            phone.text = page.shown.phone; city.text = page.shown.city; about.text = page.shown.description
                        }
                    }
                }
            }
            FileDialog {
                id: avatarDialog
                nameFilters: ["Images (*.jpg *.jpeg *.png *.gif *.webp *.bmp)"]
                acceptLabel: "انتخاب"
                onAccepted: {
                    const path = decodeURIComponent(selectedFile.toString().replace(/^file:\/\//, ""))
                    if (path !== "")
                        page.controller.updateAvatar(path)
                }
            }
        }
    }

    Component {
        id: settingsTab
        ColumnLayout {
            spacing: 16
            Card {
                Layout.fillWidth: true
                implicitHeight: 130
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 8
                    Label14 { text: "مسیر ذخیره\u200cسازی دانلودها"; font.pixelSize: 16; font.weight: Font.Bold }
                    Label14 { text: "فایل\u200cهای دانلودشده در این پوشه ذخیره می\u200cشوند."; color: Qt.rgba(1, 1, 1, 0.6) }
                    RowLayout {
                        Label14 {
                            objectName: "profileDownloadFolder"
                            Layout.fillWidth: true
                            LayoutMirroring.enabled: false
                            text: page.shown && page.shown.downloadDirectory !== "" ? page.shown.downloadDirectory : "مسیر پیش\u200cفرض"
                            elide: Text.ElideMiddle
                            wrapMode: Text.NoWrap
                        }
                        Pill { text: "انتخاب پوشه"; onClicked: folderDialog.open() }
                    }
                }
                FolderDialog {
                    id: folderDialog
                    acceptLabel: "انتخاب"
                    onAccepted: page.controller.updateDownloadDirectory(decodeURIComponent(selectedFolder.toString().replace(/^file:\/\//, "")))
                }
            }
            Card {
                Layout.fillWidth: true
                implicitHeight: 100
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 20
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label14 { text: "دانلود همزمان"; font.pixelSize: 16; font.weight: Font.Bold }
                        Label14 { text: "حداکثر تعداد فایل\u200cهایی که همزمان در مدیریت دانلود دریافت می\u200cشوند (۱ تا ۲۰)."; color: Qt.rgba(1, 1, 1, 0.6); Layout.fillWidth: true }
                    }
                    readonly property int limit: page.shown ? page.shown.maxConcurrentDownloads : 2
                    Pill { objectName: "profileLimitMinus"; text: "−"; enabled: parent.limit > 1; opacity: enabled ? 1 : 0.4; onClicked: page.controller.updateMaxConcurrentDownloads(parent.limit - 1) }
                    Text { objectName: "profileLimit"; text: Widgets.toPersianDigits(parent.limit); color: "white"; font.family: Theme.fontFamily; font.pixelSize: 18 }
                    Pill { objectName: "profileLimitPlus"; text: "+"; enabled: parent.limit < 20; opacity: enabled ? 1 : 0.4; onClicked: page.controller.updateMaxConcurrentDownloads(parent.limit + 1) }
                }
            }
            Card {
                Layout.fillWidth: true
                implicitHeight: passwordColumn.implicitHeight + 40
                ColumnLayout {
                    id: passwordColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 10
                    Label14 { text: "تغییر رمز عبور"; font.pixelSize: 16; font.weight: Font.Bold }
                    Field { id: current; Layout.fillWidth: true; echoMode: TextInput.Password; placeholderText: "رمز عبور فعلی" }
                    Field { id: fresh; Layout.fillWidth: true; echoMode: TextInput.Password; placeholderText: "رمز عبور جدید" }
                    Field { id: repeat; Layout.fillWidth: true; echoMode: TextInput.Password; placeholderText: "تأیید رمز عبور جدید" }
                    Pill {
                        selected: true
                        text: "به\u200cروزرسانی رمز عبور"
                        onClicked: {
                            if (current.text === "" || fresh.text === "" || repeat.text === "") {
                                Snackbar.showVelmoraSnackbar(page, "لطفا همه فیلدهای رمز عبور را پر کنید")
                                return
                            }
                            page.controller.updatePassword(current.text, fresh.text, repeat.text)
                        }
                    }
                    Connections {
                        target: page.controller
                        function onStateChanged() {
                            const s = page.controller.state
                            if (s.kind === ProfileKinds.ActionSuccess && s.message.indexOf("رمز عبور") >= 0) {
                                current.text = ""; fresh.text = ""; repeat.text = ""
                            }
                        }
                    }
                }
            }
            Card {
                Layout.fillWidth: true
                implicitHeight: devicesColumn.implicitHeight + 40
                ColumnLayout {
                    id: devicesColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 10
                    RowLayout {
                        Label14 { text: "دستگاه\u200cهای متصل"; font.pixelSize: 16; font.weight: Font.Bold; Layout.fillWidth: true }
                        Pill { text: "خروج از همه دستگاه\u200cها"; onClicked: page._confirmDevice(-1) }
                    }
                    Label14 { visible: page.shown && page.shown.devices.length === 0 && !page.shown.isDevicesLoading; text: "دستگاهی یافت نشد" }
                    Repeater {
                        model: page.shown ? page.shown.devices : []
                        RowLayout {
                            objectName: "profileDeviceRow"
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            Label14 { text: modelData.name; Layout.fillWidth: true }
                            Label14 { visible: modelData.isCurrent; text: "دستگاه فعلی"; color: "#4ADE80" }
                            Pill { visible: !modelData.isCurrent; text: "خروج"; onClicked: page._confirmDevice(index) }
                        }
                    }
                }
            }
        }
    }

    function _confirmDevice(index) {
        const question = index === -1 ? "آیا می\u200cخواهید از همه دستگاه\u200cها خارج شوید؟" : "آیا می\u200cخواهید از این دستگاه خارج شوید؟"
        ProfileDialogs.confirm(page, question, "بله", "خیر").then(function (yes) {
            if (yes && page.controller)
                page.controller.deleteDevice(index)
        })
    }

    Component {
        id: playbackTab
        GridLayout {
            columns: width >= 800 ? 2 : 1
            columnSpacing: 16
            rowSpacing: 16
            Repeater {
                // label, setting, chip labels, chip values (none: the chip's index is the value)
                model: [
                    { title: "سرعت پخش", setting: ProfilePlaybackSettings.videoSpeed, chips: ["0.75x", "1.0x", "1.25x", "1.5x", "2.0x"], values: null, current: page.shown ? page.shown.videoSpeed : 1 },
                    { title: "کیفیت پیش\u200cفرض", setting: ProfilePlaybackSettings.defaultPlaybackQuality, chips: ["720", "1080", "480", "همه"], values: null, current: page.shown ? page.shown.defaultPlaybackQuality : 3 },
                    { title: "اندازه زیرنویس", setting: ProfilePlaybackSettings.subtitleSize, chips: ["کوچک", "متوسط", "بزرگ"], values: [16, 22, 28], current: page.shown ? page.shown.subtitleSize : 30 },
                    { title: "فاصله زیرنویس از پایین", setting: ProfilePlaybackSettings.subtitleMargin, chips: ["کم", "متوسط", "زیاد"], values: [8, 16, 32], current: page.shown ? page.shown.subtitleMargin : 69 }
                ]
                Card {
                    required property var modelData
                    Layout.fillWidth: true
                    implicitHeight: 110
                    readonly property int chosen: {
                        if (!modelData.values)
                            return modelData.current >= 0 && modelData.current < modelData.chips.length ? modelData.current : 0
                        let best = 0
                        for (let i = 1; i < modelData.values.length; ++i)
                            if (Math.abs(modelData.values[i] - modelData.current) < Math.abs(modelData.values[best] - modelData.current))
                                best = i
                        return best
                    }
                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: 16
                        Label14 { text: modelData.title; font.pixelSize: 16; font.weight: Font.Bold }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: modelData.chips
                                Pill {
                                    required property int index
                                    required property string modelData
                                    text: modelData
                                    selected: index === parent.parent.parent.parent.chosen
                                    onClicked: {
                                        const card = parent.parent.parent.parent
                                        page.controller.updatePlaybackSetting(card.modelData.setting,
                                                                              card.modelData.values ? card.modelData.values[index] : index)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: tvTab
        Card {
            implicitHeight: 200
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 24
                spacing: 12
                Label14 { text: "ورود با کد تلویزیون"; font.pixelSize: 18; font.weight: Font.Bold }
                Field {
                    id: code
                    objectName: "profileTvCode"
                    Layout.fillWidth: true
                    placeholderText: "کد را وارد کنید"
                    onTextEdited: text = text.replace(/\s+/g, "")
                }
                Pill { selected: true; text: "تأیید و ورود تلویزیون"; onClicked: page.controller.tvRemoteLogin(code.text) }
                Connections {
                    target: page.controller
                    function onStateChanged() {
                        const s = page.controller.state
                        if (s.kind === ProfileKinds.ActionSuccess && s.message.indexOf("ورود تلویزیون") >= 0)
                            code.text = ""
                    }
                }
            }
        }
    }
}
