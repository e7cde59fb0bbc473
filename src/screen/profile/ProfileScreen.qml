import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Shapes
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
    // Shown in the playback tab; lives with the page only.
    property bool autoPlay: true
    property var _loading: null
    property int _previousKind: ProfileKinds.Initial

    readonly property var dash: shown && shown.hasDashboard ? shown.dashboard : ({})
    readonly property bool dashLoading: !shown || shown.isDashboardLoading
    readonly property var tabLabels: ["نمای کلی", "ویرایش اطلاعات", "امنیت و تنظیمات", "تنظیمات پخش", "ورود تلویزیون"]
    readonly property color dangerColor: "#F2536B"
    readonly property color activeColor: "#4ADE80"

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

    // An outlined button; red for the sign-out actions.
    component OutlineButton: AbstractButton {
        id: outline
        property bool danger: false
        readonly property color ink: danger ? page.dangerColor : Qt.rgba(1, 1, 1, 0.85)
        focusPolicy: Qt.NoFocus
        leftPadding: 16
        rightPadding: 16
        implicitHeight: 38
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 12
            color: outline.hovered ? Qt.rgba(outline.ink.r, outline.ink.g, outline.ink.b, 0.1) : "transparent"
            border.width: 1
            border.color: Qt.rgba(outline.ink.r, outline.ink.g, outline.ink.b, 0.6)
        }
        contentItem: Text {
            text: outline.text
            color: outline.ink
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }

    component Field: VelmoraTextField {
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.4)
        background: Rectangle { radius: 10; color: Qt.rgba(1, 1, 1, 0.06); border.width: 1; border.color: Qt.rgba(1, 1, 1, 0.1) }
    }

    // A label above a single-line field, its text hidden when obscure.
    component ProfileField: ColumnLayout {
        // Fields side by side share the width equally.
        Layout.preferredWidth: 100
        property alias label: caption.text
        property alias text: input.text
        property alias input: input
        property bool obscure: false
        spacing: 6
        Label14 { id: caption; color: Qt.rgba(1, 1, 1, 0.7); font.pixelSize: 13 }
        Field {
            id: input
            Layout.fillWidth: true
            Layout.preferredHeight: 46
            echoMode: parent.obscure ? TextInput.Password : TextInput.Normal
        }
    }

    // _ProfileShimmerBox: a dark box under a slow light sweep.
    component ProfileShimmerBox: Shimmer {
        objectName: "profileShimmer"
        radius: 12
        cycle: 3000
    }

    // _Avatar: the local file when a path is set, else the service's picture, else the person icon.
    component Avatar: Rectangle {
        id: avatar
        objectName: "profileAvatar"
        property string url
        property string localPath
        property int size: 120
        readonly property bool isLocal: localPath !== ""
        readonly property url source: isLocal ? ProfileView.localFileUrl(localPath) : Widgets.safeUrl(url)
        implicitWidth: size
        implicitHeight: size
        radius: size / 2
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.desktopAccentDarkColor }
            GradientStop { position: 1; color: Theme.blueColor }
        }
        RoundedImage {
            id: picture
            objectName: "avatarPicture"
            anchors.fill: parent
            radius: avatar.size / 2
            source: avatar.source
        }
        Shimmer {
            anchors.fill: parent
            radius: avatar.size / 2
            visible: picture.status === Image.Loading && !avatar.isLocal
        }
        SvgIcon {
            anchors.centerIn: parent
            width: 42
            height: 42
            visible: picture.status !== Image.Ready && (avatar.isLocal || picture.status !== Image.Loading)
            source: "qrc:/qt/qml/Velmora/assets/img/profile_person.svg"
        }
    }

    // _SettingsCard: a title with an optional button at its far end, a caption and a body.
    component SettingsCard: Card {
        id: settingsCard
        property string title
        property string caption
        property string buttonText
        property bool buttonDanger: false
        signal buttonClicked()
        default property alias body: cardBody.data
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 40
        ColumnLayout {
            id: cardColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 20
            spacing: 10
            RowLayout {
                Layout.fillWidth: true
                Label14 { text: settingsCard.title; font.pixelSize: 16; font.weight: Font.Bold; Layout.fillWidth: true }
                OutlineButton {
                    visible: settingsCard.buttonText !== ""
                    text: settingsCard.buttonText
                    danger: settingsCard.buttonDanger
                    onClicked: settingsCard.buttonClicked()
                }
            }
            Label14 { visible: text !== ""; text: settingsCard.caption; color: Qt.rgba(1, 1, 1, 0.6); Layout.fillWidth: true }
            ColumnLayout { id: cardBody; Layout.fillWidth: true; spacing: 10 }
        }
    }

    // _CountdownBox: a value over its label.
    component CountdownBox: Rectangle {
        id: box
        objectName: "countdownBox"
        property string value
        property string label
        anchors.verticalCenter: parent.verticalCenter
        width: 62
        height: 66
        radius: 12
        color: Qt.rgba(1, 1, 1, 0.06)
        Column {
            anchors.centerIn: parent
            spacing: 2
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: box.value; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 22; font.weight: Font.Bold }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: box.label; color: Qt.rgba(1, 1, 1, 0.6); font.family: Theme.fontFamily; font.pixelSize: 12 }
        }
    }
    component CountdownColon: Text {
        anchors.verticalCenter: parent.verticalCenter
        text: ":"
        color: Qt.rgba(1, 1, 1, 0.5)
        font.pixelSize: 22
        font.weight: Font.Bold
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
        objectName: "profileScroller"
        anchors.fill: parent
        visible: page.shown !== null && page.shown.kind === ProfileKinds.Loaded
        contentHeight: column.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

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
                    objectName: "heroPlaceholders"
                    anchors.fill: parent
                    anchors.margins: 24
                    spacing: 20
                    visible: page.dashLoading
                    ProfileShimmerBox { Layout.preferredWidth: 120; Layout.preferredHeight: 120; radius: 60 }
                    ColumnLayout {
                        spacing: 12
                        ProfileShimmerBox { Layout.preferredWidth: 220; Layout.preferredHeight: 22; radius: 6 }
                        ProfileShimmerBox { Layout.preferredWidth: 170; Layout.preferredHeight: 14; radius: 6 }
                        ProfileShimmerBox { Layout.preferredWidth: 130; Layout.preferredHeight: 14; radius: 6 }
                    }
                    Item { Layout.fillWidth: true }
                }
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 24
                    spacing: 20
                    visible: !page.dashLoading
                    Avatar { url: page.dash.avatar || "" }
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
                            Rectangle { width: 8; height: 8; radius: 4; color: (page.dash.vipTime || 0) > 0 ? page.activeColor : page.dangerColor }
                            Label14 {
                                objectName: "profileBadge"
                                text: (page.dash.vipTime || 0) > 0 ? "اشتراک حرفه\u200cای فعال" : "بدون اشتراک فعال"
                                color: (page.dash.vipTime || 0) > 0 ? page.activeColor : page.dangerColor
                            }
                        }
                        Label14 { text: page.shown ? page.shown.email : ""; visible: text !== ""; color: Qt.rgba(1, 1, 1, 0.6) }
                        Label14 { text: "تاریخ ثبت نام: " + (page.dash.registeredAt || ""); color: Qt.rgba(1, 1, 1, 0.6) }
                    }
                    OutlineButton {
                        objectName: "profileLogout"
                        danger: true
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
                border.width: 1
                border.color: Qt.rgba(0.29, 0.87, 0.5, 0.18)
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    SvgIcon {
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        source: "qrc:/qt/qml/Velmora/assets/img/header_bell.svg"
                        color: page.activeColor
                    }
                    Label14 { text: "آدرس اختصاصی و بدون فیلتر شما:" }
                    Rectangle {
                        Layout.preferredWidth: domain.implicitWidth + 24
                        Layout.preferredHeight: 30
                        radius: 8
                        color: Qt.rgba(0, 0, 0, 0.35)
                        Label14 { id: domain; objectName: "profileDomain"; anchors.centerIn: parent; text: page.dash.specialDomain || ""; wrapMode: Text.NoWrap }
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
        // "خیر" is the accent button and "بله" red text, as in the header's sign-out question.
        Widgets.confirm(page, { message: "آیا می\u200cخواهید از حساب کاربری خود خارج شوید؟", confirmLabel: "بله",
                                cancelLabel: "خیر", confirmRole: "danger", cancelRole: "accent" }).then(function (yes) {
            if (yes && page.controller)
                page.controller.logout()
        })
    }

    // _OverviewTab
    Component {
        id: overviewTab
        ColumnLayout {
            objectName: "profileOverviewTab"
            spacing: 20
            GridLayout {
                objectName: "profileStats"
                Layout.fillWidth: true
                columns: width >= 1100 ? 6 : (width >= 800 ? 3 : 2)
                columnSpacing: 12
                rowSpacing: 12
                Repeater {
                    model: page.dashLoading ? 6 : 0
                    ProfileShimmerBox { Layout.fillWidth: true; Layout.preferredHeight: 96; radius: 16 }
                }
                Repeater {
                    model: page.dashLoading ? [] : [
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

            ProfileShimmerBox { visible: page.dashLoading; Layout.fillWidth: true; Layout.preferredHeight: 120; radius: 16 }

            // _VipCard
            Card {
                id: vip
                objectName: "profileVipCard"
                visible: !page.dashLoading
                Layout.fillWidth: true
                implicitHeight: 198
                readonly property real ring: ProfileView.ringValue(page.dash.vipTimePercentage || 0)
                readonly property var parts: ProfileView.countdown(page.dash.vipTime || 0)
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 24
                    spacing: 28
                    Item {
                        objectName: "profileVipRing"
                        readonly property real value: vip.ring
                        Layout.preferredWidth: 150
                        Layout.preferredHeight: 150
                        Shape {
                            anchors.fill: parent
                            layer.enabled: true
                            layer.samples: 4
                            ShapePath {
                                strokeColor: Qt.rgba(1, 1, 1, 0.08)
                                strokeWidth: 10
                                fillColor: "transparent"
                                PathAngleArc { centerX: 75; centerY: 75; radiusX: 70; radiusY: 70; startAngle: 0; sweepAngle: 360 }
                            }
                            ShapePath {
                                strokeColor: vip.ring > 0 ? Theme.blueColor : "transparent"
                                strokeWidth: 10
                                fillColor: "transparent"
                                capStyle: ShapePath.RoundCap
                                PathAngleArc { centerX: 75; centerY: 75; radiusX: 70; radiusY: 70; startAngle: -90; sweepAngle: 360 * vip.ring / 100 }
                            }
                        }
                        Column {
                            anchors.centerIn: parent
                            spacing: 4
                            Text {
                                objectName: "profileRingLabel"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: ProfileView.ringLabel(page.dash.vipTimePercentage || 0)
                                color: "white"
                                font.family: Theme.fontFamily
                                font.pixelSize: 28
                                font.weight: Font.Bold
                            }
                            Label14 { anchors.horizontalCenter: parent.horizontalCenter; text: "زمان باقی\u200cمانده"; color: Qt.rgba(1, 1, 1, 0.6); font.pixelSize: 13 }
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Label14 { text: "اشتراک حرفه\u200cای ماهانه"; font.pixelSize: 18; font.weight: Font.Bold }
                        Label14 { objectName: "profileVipEnd"; text: "تاریخ انقضا: " + (page.dash.vipEndDate ? page.dash.vipEndDate : "—"); color: Qt.rgba(1, 1, 1, 0.7) }
                        Label14 { objectName: "profileVipDevices"; text: String(page.dash.devicesCount || 0) + " از " + "4" + " دستگاه فعال"; color: Qt.rgba(1, 1, 1, 0.7) }
                    }
                    // Minutes, hours and days from the right: read from the left, D : H : M.
                    Row {
                        objectName: "profileCountdown"
                        spacing: 8
                        CountdownBox { value: vip.parts[0]; label: "دقیقه" }
                        CountdownColon {}
                        CountdownBox { value: vip.parts[1]; label: "ساعت" }
                        CountdownColon {}
                        CountdownBox { value: vip.parts[2]; label: "روز" }
                    }
                    Pill {
                        objectName: "profileRenew"
                        selected: true
                        text: "تمدید اشتراک"
                        onClicked: Router.go("/subscription")
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Label14 { text: "در حال تماشا"; font.pixelSize: 18; font.weight: Font.Bold; Layout.fillWidth: true }
                ViewAllButton { visible: page.shown && !page.shown.isPlayStatusLoading; onClicked: Router.push("/watch-status-posts") }
            }
            Card {
                visible: page.shown && !page.shown.isPlayStatusLoading && page.shown.playStatus.length === 0
                Layout.fillWidth: true
                implicitHeight: 120
                Label14 {
                    anchors.centerIn: parent
                    text: "موردی در حال تماشا نیست"
                    color: Qt.rgba(1, 1, 1, 0.6)
                }
            }
            // A Flow, not a layout: fewer titles than columns keep their cells' size.
            Flow {
                id: watching
                objectName: "profileWatching"
                Layout.fillWidth: true
                spacing: 16
                readonly property int columns: width >= 900 ? 4 : (width >= 600 ? 2 : 1)
                readonly property real cellWidth: Math.floor((width - (columns - 1) * spacing) / columns)
                Repeater {
                    model: page.shown && page.shown.isPlayStatusLoading ? 4 : 0
                    WatchingCardShimmer {
                        width: watching.cellWidth
                        height: watching.cellWidth / 1.35
                    }
                }
                Repeater {
                    model: page.shown && !page.shown.isPlayStatusLoading ? page.shown.playStatus.slice(0, 4) : []
                    WatchingCard {
                        required property var modelData
                        width: watching.cellWidth
                        height: watching.cellWidth / 1.35
                        playStatus: modelData
                    }
                }
            }
        }
    }

    // _EditTab
    Component {
        id: editTab
        Card {
            id: edit
            objectName: "profileEditTab"
            implicitHeight: editColumn.implicitHeight + 48
            // The picked image, shown until a reset or a new avatar from the service.
            property string preview: ""
            property var _last: null

            function _values(state) {
                return [state.firstName, state.lastName, state.nickname, state.email, state.phone, state.city, state.description]
            }
            function _avatarOf(state) {
                return state.hasDashboard ? state.dashboard.avatar : ""
            }
            function resetFields() {
                const s = page.shown
                if (!s)
                    return
                firstName.text = s.firstName; lastName.text = s.lastName
                nickname.text = s.nickname; email.text = s.email
                phone.text = s.phone; city.text = s.city; about.text = s.description
                edit.preview = ""
            }
            function save() {
                page.controller.edit(firstName.text.trim(), lastName.text.trim(), nickname.text.trim(),
                                     email.text.trim(), city.text.trim(), phone.text.trim(), about.text.trim())
            }
            // The file dialog's answer: show it at once, then upload it.
            function choseAvatar(path) {
                if (path === "" || !page.controller)
                    return
                edit.preview = path
                page.controller.updateAvatar(path)
            }

            Component.onCompleted: {
                resetFields()
                if (page.shown)
                    edit._last = { values: _values(page.shown), avatar: _avatarOf(page.shown) }
            }
            Connections {
                target: page.controller
                function onStateChanged() {
                    const s = page.controller.state
                    if (s.kind !== ProfileKinds.Loaded)
                        return
                    const now = { values: edit._values(s), avatar: edit._avatarOf(s) }
                    const last = edit._last
                    edit._last = now
                    if (!last)
                        return
                    if (JSON.stringify(last.values) !== JSON.stringify(now.values))
                        edit.resetFields()
                    if (last.avatar !== now.avatar)
                        edit.preview = ""
                }
            }

            ColumnLayout {
                id: editColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 24
                spacing: 14
                Label14 { text: "ویرایش اطلاعات پروفایل"; font.pixelSize: 18; font.weight: Font.Bold }
                RowLayout {
                    spacing: 16
                    Avatar {
                        objectName: "profilePickAvatar"
                        url: page.shown && page.shown.hasDashboard ? (page.dash.avatar || "") : TempDb.avatar
                        localPath: edit.preview
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        TapHandler { onTapped: Widgets.openFileDialog(avatarDialog) }
                    }
                    Label14 { text: "برای تغییر عکس، روی دایره کلیک کنید یا فایل را انتخاب کنید"; color: Qt.rgba(1, 1, 1, 0.6); Layout.fillWidth: true }
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: width >= 700 ? 2 : 1
                    columnSpacing: 12
                    rowSpacing: 12
                    ProfileField { id: firstName; objectName: "profileFirstName"; Layout.fillWidth: true; label: "نام" }
                    ProfileField { id: lastName; Layout.fillWidth: true; label: "نام خانوادگی" }
                    ProfileField { id: nickname; Layout.fillWidth: true; label: "نام مستعار" }
                    ProfileField { id: email; Layout.fillWidth: true; label: "ایمیل" }
                    ProfileField { id: phone; Layout.fillWidth: true; label: "شماره موبایل" }
                    ProfileField { id: city; Layout.fillWidth: true; label: "شهر" }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label14 { text: "درباره من"; color: Qt.rgba(1, 1, 1, 0.7); font.pixelSize: 13 }
                    VelmoraTextArea {
                        id: about
                        objectName: "profileAbout"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 4 * 22 + topPadding + bottomPadding
                        background: Rectangle { radius: 10; color: Qt.rgba(1, 1, 1, 0.06); border.width: 1; border.color: Qt.rgba(1, 1, 1, 0.1) }
                    }
                }
                RowLayout {
                    spacing: 10
                    Pill { objectName: "profileSave"; selected: true; text: "ذخیره تغییرات"; onClicked: edit.save() }
                    OutlineButton { objectName: "profileReset"; text: "انصراف"; onClicked: edit.resetFields() }
                }
            }
            FileDialog {
                id: avatarDialog
                nameFilters: ["images (*.jpg *.jpeg *.png *.gif *.webp *.bmp)"]
                acceptLabel: "انتخاب"
                onAccepted: edit.choseAvatar(ProfileView.localPath(selectedFile))
            }
        }
    }

    // _SettingsTab
    Component {
        id: settingsTab
        ColumnLayout {
            objectName: "profileSettingsTab"
            spacing: 16

            SettingsCard {
                title: "مسیر ذخیره\u200cسازی دانلودها"
                caption: "فایل\u200cهای دانلودشده در این پوشه ذخیره می\u200cشوند."
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 44
                        radius: 10
                        color: Qt.rgba(0, 0, 0, 0.3)
                        border.width: 1
                        border.color: Qt.rgba(1, 1, 1, 0.08)
                        // The path reads left to right, as text, whatever the page's direction.
                        Label14 {
                            objectName: "profileDownloadFolder"
                            readonly property string path: page.shown ? page.shown.downloadDirectory : ""
                            LayoutMirroring.enabled: false
                            anchors.fill: parent
                            anchors.leftMargin: 12
                            anchors.rightMargin: 12
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: path !== "" ? Text.AlignLeft : Text.AlignRight
                            text: path !== "" ? ProfileView.leftToRight(path) : "مسیر پیش\u200cفرض"
                            elide: Text.ElideMiddle
                            wrapMode: Text.NoWrap
                        }
                    }
                    Pill { objectName: "profilePickFolder"; selected: true; text: "انتخاب پوشه"; onClicked: page._pickDownloadDirectory(folderDialog) }
                }
                FolderDialog {
                    id: folderDialog
                    acceptLabel: "انتخاب"
                    onAccepted: {
                        const path = ProfileView.localPath(selectedFolder)
                        if (path !== "" && page.controller)
                            page.controller.updateDownloadDirectory(path)
                    }
                }
            }

            // _ConcurrentDownloadsStepper
            SettingsCard {
                id: stepper
                title: "دانلود همزمان"
                caption: "حداکثر تعداد فایل\u200cهایی که همزمان در مدیریت دانلود دریافت می\u200cشوند (۱ تا ۲۰)."
                readonly property int limit: page.shown ? page.shown.maxConcurrentDownloads : 2
                RowLayout {
                    spacing: 14
                    Pill { objectName: "profileLimitMinus"; text: "−"; enabled: stepper.limit > 1; opacity: enabled ? 1 : 0.4; onClicked: page.controller.updateMaxConcurrentDownloads(stepper.limit - 1) }
                    Text { objectName: "profileLimit"; text: String(stepper.limit); color: "white"; font.family: Theme.fontFamily; font.pixelSize: 18; horizontalAlignment: Text.AlignHCenter; Layout.preferredWidth: 28 }
                    Pill { objectName: "profileLimitPlus"; text: "+"; enabled: stepper.limit < 20; opacity: enabled ? 1 : 0.4; onClicked: page.controller.updateMaxConcurrentDownloads(stepper.limit + 1) }
                }
            }

            // _ChangePasswordForm
            SettingsCard {
                id: passwordForm
                objectName: "profilePasswordForm"
                title: "تغییر رمز عبور"
                function submit() {
                    if (current.text === "" || fresh.text === "" || repeat.text === "") {
                        Snackbar.showVelmoraSnackbar(page, "لطفا همه فیلدهای رمز عبور را پر کنید")
                        return
                    }
                    if (fresh.text !== repeat.text) {
                        Snackbar.showVelmoraSnackbar(page, "رمز عبور جدید و تکرار آن یکسان نیست")
                        return
                    }
                    page.controller.updatePassword(current.text, fresh.text, repeat.text)
                }
                GridLayout {
                    Layout.fillWidth: true
                    columns: width >= 700 ? 3 : 1
                    columnSpacing: 12
                    rowSpacing: 12
                    ProfileField { id: current; objectName: "passwordCurrent"; Layout.fillWidth: true; obscure: true; label: "رمز عبور فعلی" }
                    ProfileField { id: fresh; objectName: "passwordNew"; Layout.fillWidth: true; obscure: true; label: "رمز عبور جدید" }
                    ProfileField { id: repeat; objectName: "passwordRepeat"; Layout.fillWidth: true; obscure: true; label: "تأیید رمز عبور جدید" }
                }
                Pill { objectName: "passwordSubmit"; selected: true; text: "به\u200cروزرسانی رمز عبور"; onClicked: passwordForm.submit() }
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

            SettingsCard {
                title: "دستگاه\u200cهای متصل"
                buttonText: "خروج از همه دستگاه\u200cها"
                buttonDanger: true
                onButtonClicked: page._confirmDevice(-1)
                Repeater {
                    model: page.shown && page.shown.isDevicesLoading ? 3 : 0
                    ColumnLayout {
                        required property int index
                        Layout.fillWidth: true
                        spacing: 10
                        Rectangle { visible: index > 0; Layout.fillWidth: true; Layout.preferredHeight: 1; color: Qt.rgba(1, 1, 1, 0.07) }
                        ProfileShimmerBox { Layout.fillWidth: true; Layout.preferredHeight: 40; radius: 8 }
                    }
                }
                Label14 { visible: page.shown && page.shown.devices.length === 0 && !page.shown.isDevicesLoading; text: "دستگاهی یافت نشد"; color: Qt.rgba(1, 1, 1, 0.6) }
                Repeater {
                    model: page.shown && !page.shown.isDevicesLoading ? page.shown.devices : []
                    // _DeviceRow
                    ColumnLayout {
                        objectName: "profileDeviceRow"
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        spacing: 10
                        Rectangle { visible: index > 0; Layout.fillWidth: true; Layout.preferredHeight: 1; color: Qt.rgba(1, 1, 1, 0.07) }
                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                // Filling the row, so the label or the button stands at its far end;
                                // aligned at the start (mirrored) whatever the name's script.
                                Label14 { objectName: "deviceName"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; text: modelData.name !== "" ? modelData.name : "دستگاه"; font.weight: Font.DemiBold }
                                Label14 { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; text: modelData.type; visible: text !== ""; color: Qt.rgba(1, 1, 1, 0.55); font.pixelSize: 12 }
                            }
                            Label14 { objectName: "deviceCurrent"; visible: modelData.isCurrent; text: "دستگاه فعلی"; color: page.activeColor }
                            OutlineButton { objectName: "deviceSignOut"; visible: !modelData.isCurrent; text: "خروج"; onClicked: page._confirmDevice(index) }
                        }
                    }
                }
            }
        }
    }

    function _pickDownloadDirectory(dialog) {
        const current = page.shown ? page.shown.downloadDirectory : ""
        if (ProfileView.folderExists(current))
            dialog.currentFolder = ProfileView.localFileUrl(current)
        Widgets.openFileDialog(dialog)
    }

    function _confirmDevice(index) {
        const question = index === -1 ? "آیا می\u200cخواهید از همه دستگاه\u200cها خارج شوید؟" : "آیا می\u200cخواهید از این دستگاه خارج شوید؟"
        Widgets.confirm(page, { message: question, confirmLabel: "بله", cancelLabel: "خیر",
                                confirmRole: "danger", cancelRole: "accent" }).then(function (yes) {
            if (yes && page.controller)
                page.controller.deleteDevice(index)
        })
    }

    // _PlaybackTab
    Component {
        id: playbackTab
        ColumnLayout {
            objectName: "profilePlaybackTab"
            spacing: 16
            GridLayout {
                Layout.fillWidth: true
                columns: width >= 800 ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16
                Repeater {
                    // setting: the ProfilePlaybackSetting, by number (QML reaches no lower-case
                    // enum key); values: none for the cards whose chip index is the stored value.
                    // The model holds no state, so a new state keeps the cards.
                    model: [
                        { title: "سرعت پخش", caption: "سرعت پیش\u200cفرض پخش فیلم و سریال", setting: 0,
                          chips: ["0.75x", "1.0x", "1.25x", "1.5x", "2.0x"], values: null },
                        { title: "کیفیت پخش", caption: "کیفیت پیش\u200cفرض پخش فیلم و سریال", setting: 1,
                          chips: ["720", "1080", "480", "همه"], values: null },
                        { title: "اندازه فونت زیرنویس", caption: "اندازه متن زیرنویس هنگام پخش فیلم و سریال", setting: 2,
                          chips: ["کوچک", "متوسط", "بزرگ"], values: [16, 22, 28] },
                        { title: "فونت زیرنویس", caption: "قلم نمایش متن زیرنویس", setting: 3,
                          chips: ["ایرانسنس", "وزیر متن", "دانا"], values: null },
                        { title: "رنگ پس\u200cزمینه زیرنویس", caption: "رنگ پس\u200cزمینه متن زیرنویس هنگام پخش", setting: 4,
                          chips: ["مشکی", "تیره کمرنگ", "بی\u200cرنگ"], values: null },
                        { title: "رنگ متن زیرنویس", caption: "رنگ نوشته\u200cهای زیرنویس هنگام پخش", setting: 5,
                          chips: ["سفید", "زرد", "آبی"], values: null },
                        { title: "فاصله از پایین", caption: "فاصله زیرنویس از پایین صفحه هنگام پخش", setting: 6,
                          chips: ["کم", "متوسط", "زیاد"], values: [8, 16, 32] }
                    ]
                    // _OptionCard
                    Card {
                        id: option
                        objectName: "profileOptionCard"
                        required property var modelData
                        readonly property string title: modelData.title
                        // The stored value, by the setting's index; the stored defaults before a state.
                        readonly property int current: {
                            const s = page.shown
                            const values = s ? [s.videoSpeed, s.defaultPlaybackQuality, s.subtitleSize, s.subtitleFont,
                                                s.subtitleBgColor, s.subtitleTextColor, s.subtitleMargin]
                                             : [1, 3, 30, 1, 2, 0, 69]
                            return values[modelData.setting]
                        }
                        readonly property string selectedLabel: modelData.values
                            ? ProfileView.labelFromValue(modelData.chips, modelData.values, current)
                            : ProfileView.labelFromIndex(modelData.chips, current)
                        function choose(label) {
                            const value = modelData.values ? ProfileView.valueFromLabel(modelData.chips, modelData.values, label)
                                                           : modelData.chips.indexOf(label)
                            page.controller.updatePlaybackSetting(modelData.setting, value)
                        }
                        Layout.fillWidth: true
                        implicitHeight: optionColumn.implicitHeight + 36
                        ColumnLayout {
                            id: optionColumn
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 18
                            spacing: 8
                            Label14 { text: option.modelData.title; font.pixelSize: 16; font.weight: Font.Bold }
                            Label14 { text: option.modelData.caption; color: Qt.rgba(1, 1, 1, 0.6); font.pixelSize: 13; Layout.fillWidth: true }
                            Flow {
                                Layout.fillWidth: true
                                Layout.topMargin: 4
                                spacing: 8
                                Repeater {
                                    model: option.modelData.chips
                                    // _ChoiceChip
                                    AbstractButton {
                                        id: chip
                                        objectName: "choiceChip"
                                        required property string modelData
                                        readonly property bool selected: modelData === option.selectedLabel
                                        text: modelData
                                        focusPolicy: Qt.NoFocus
                                        leftPadding: 16
                                        rightPadding: 16
                                        implicitHeight: 36
                                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                                        onClicked: option.choose(modelData)
                                        background: Rectangle {
                                            radius: 10
                                            color: Qt.rgba(1, 1, 1, chip.hovered ? 0.08 : 0.04)
                                            border.width: chip.selected ? 0 : 1
                                            border.color: Qt.rgba(1, 1, 1, 0.1)
                                            Rectangle {
                                                anchors.fill: parent
                                                radius: parent.radius
                                                visible: chip.selected
                                                gradient: Gradient {
                                                    orientation: Gradient.Horizontal
                                                    GradientStop { position: 0; color: Theme.blueColor }
                                                    GradientStop { position: 1; color: Theme.desktopAccentDarkColor }
                                                }
                                            }
                                        }
                                        contentItem: Text {
                                            text: chip.text
                                            color: chip.selected ? "white" : Qt.rgba(1, 1, 1, 0.75)
                                            verticalAlignment: Text.AlignVCenter
                                            horizontalAlignment: Text.AlignHCenter
                                            font.family: Theme.fontFamily
                                            font.pixelSize: 14
                                            font.weight: chip.selected ? Font.DemiBold : Font.Normal
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            SettingsCard {
                title: "پخش خودکار"
                // _ToggleRow
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label14 { text: "پخش خودکار قسمت بعدی"; font.weight: Font.DemiBold }
                        Label14 { text: "در سریال\u200cها بعد از پایان قسمت، قسمت بعد را شروع کن"; color: Qt.rgba(1, 1, 1, 0.6); font.pixelSize: 13; Layout.fillWidth: true }
                    }
                    // _Toggle: left to right in any direction; on, the knob sits at the right end.
                    AbstractButton {
                        id: toggle
                        objectName: "profileAutoPlay"
                        readonly property bool value: page.autoPlay
                        LayoutMirroring.enabled: false
                        LayoutMirroring.childrenInherit: true
                        focusPolicy: Qt.NoFocus
                        implicitWidth: 54
                        implicitHeight: 30
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        onClicked: page.autoPlay = !page.autoPlay
                        background: Rectangle {
                            radius: height / 2
                            color: Qt.rgba(1, 1, 1, 0.12)
                            Rectangle {
                                anchors.fill: parent
                                radius: parent.radius
                                opacity: toggle.value ? 1 : 0
                                Behavior on opacity { NumberAnimation { duration: 180 } }
                                gradient: Gradient {
                                    orientation: Gradient.Horizontal
                                    GradientStop { position: 0; color: Theme.desktopAccentDarkColor }
                                    GradientStop { position: 1; color: Theme.blueColor }
                                }
                            }
                            Rectangle {
                                objectName: "toggleKnob"
                                width: 24
                                height: 24
                                radius: 12
                                y: 3
                                x: toggle.value ? parent.width - width - 3 : 3
                                color: "white"
                                Behavior on x { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
                            }
                        }
                        contentItem: Item {}
                    }
                }
            }
        }
    }

    // _TvLoginTab
    Component {
        id: tvTab
        SettingsCard {
            id: tv
            objectName: "profileTvTab"
            title: "ورود با کد تلویزیون"
            caption: "کد نمایش\u200cداده\u200cشده روی تلویزیون را وارد کنید تا حساب شما روی آن دستگاه وارد شود."
            function submit() {
                code.focus = false
                page.forceActiveFocus()
                page.controller.tvRemoteLogin(code.text)
            }
            Label14 { text: "کد ورود"; color: Qt.rgba(1, 1, 1, 0.7); font.pixelSize: 13 }
            Field {
                id: code
                objectName: "profileTvCode"
                Layout.fillWidth: true
                Layout.preferredHeight: 46
                horizontalAlignment: TextInput.AlignHCenter
                // Spread letters only in the typed code: spread Persian letters of the hint would not join.
                font.letterSpacing: length > 0 ? 4 : 0
                placeholderText: "کد را وارد کنید"
                // White space never stays in the code, typed or pasted.
                onTextChanged: {
                    const bare = text.replace(/\s+/g, "")
                    if (bare !== text) {
                        const at = text.slice(0, cursorPosition).replace(/\s+/g, "").length
                        text = bare
                        cursorPosition = Math.min(at, bare.length)
                    }
                }
                onAccepted: tv.submit()
            }
            Pill { objectName: "profileTvSubmit"; selected: true; text: "تأیید و ورود تلویزیون"; onClicked: tv.submit() }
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
