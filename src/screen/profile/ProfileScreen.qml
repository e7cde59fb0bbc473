import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The profile page: the hero, the user's own address, five tab pills and the selected tab.
// Action messages arrive as snackbars; a busy action holds the loading dialog.
Rectangle {
    id: page
    objectName: "profileScreen"
    property var routeEntry
    property ProfileBloc controller
    // The tabs take the page through their own `page` property; inside them `page` names that
    // property, so they are handed the page under this other name.
    readonly property Item profilePage: page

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
    readonly property color dangerColor: Theme.dangerColor
    readonly property color activeColor: Theme.activeGreenColor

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

    LoadingWidget {
        anchors.centerIn: parent
        visible: !page.shown || page.shown.kind === ProfileKinds.Initial
    }

    AbstractButton {
        objectName: "profileRetry"
        anchors.centerIn: parent
        visible: page.shown !== null && page.shown.kind === ProfileKinds.Error
        onClicked: page.controller.load()
        contentItem: Text { text: "تلاش مجدد"; color: Theme.blueColor; font.family: Theme.fontFamily; font.pixelSize: Theme.labelLarge }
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
            ProfileCard {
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
                    ProfileAvatar { url: page.dash.avatar || "" }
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
                                font.pixelSize: Theme.headingLarge
                                font.weight: Font.Bold
                            }
                            Rectangle { width: 8; height: 8; radius: 4; color: (page.dash.vipTime || 0) > 0 ? page.activeColor : page.dangerColor }
                            ProfileLabel {
                                objectName: "profileBadge"
                                text: (page.dash.vipTime || 0) > 0 ? "اشتراک حرفه\u200cای فعال" : "بدون اشتراک فعال"
                                color: (page.dash.vipTime || 0) > 0 ? page.activeColor : page.dangerColor
                            }
                        }
                        ProfileLabel { text: page.shown ? page.shown.email : ""; visible: text !== ""; color: Theme.text60Color }
                        ProfileLabel { text: "تاریخ ثبت نام: " + (page.dash.registeredAt || ""); color: Theme.text60Color }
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
                color: Theme.green08Color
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
                    ProfileLabel { text: "آدرس اختصاصی و بدون فیلتر شما:" }
                    Rectangle {
                        Layout.preferredWidth: domain.implicitWidth + 24
                        Layout.preferredHeight: 30
                        radius: 8
                        color: Theme.shade35Color
                        ProfileLabel { id: domain; objectName: "profileDomain"; anchors.centerIn: parent; text: page.dash.specialDomain || ""; wrapMode: Text.NoWrap }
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
                    PillButton {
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

    function _pickDownloadDirectory(dialog) {
        const current = page.shown ? page.shown.downloadDirectory : ""
        Widgets.openFileDialog(dialog, ProfileRules.folderExists(current) ? ProfileRules.localFileUrl(current) : "")
    }

    function _confirmDevice(index) {
        const question = index === -1 ? "آیا می\u200cخواهید از همه دستگاه\u200cها خارج شوید؟" : "آیا می\u200cخواهید از این دستگاه خارج شوید؟"
        Widgets.confirm(page, { message: question, confirmLabel: "بله", cancelLabel: "خیر",
                                confirmRole: "danger", cancelRole: "accent" }).then(function (yes) {
            if (yes && page.controller)
                page.controller.deleteDevice(index)
        })
    }

    Component {
        id: overviewTab
        ProfileOverviewTab { page: profilePage }
    }
    Component {
        id: editTab
        ProfileEditTab { page: profilePage }
    }
    Component {
        id: settingsTab
        ProfileSettingsTab { page: profilePage }
    }
    Component {
        id: playbackTab
        ProfilePlaybackTab { page: profilePage }
    }
    Component {
        id: tvTab
        ProfileTvLoginTab { page: profilePage }
    }
}
