import QtQuick
import QtQuick.Controls
import Velmora

// The bar along the top of the shell: the title at the start, the three page buttons centred
// over the whole width, and at the end the search and notice buttons and the account area.
// A narrow bar keeps every control whole: the page buttons move into the room between the
// two ends, then the margins and paddings shrink, then "جستجو" folds into the search button
// and "خانه" into the title, which lead to the same pages.
Rectangle {
    id: header
    readonly property string path: ShellNav.pathOf(Router.shellLocation)

    // The least room kept between the page buttons and either end.
    readonly property int _gap: 12
    readonly property var _levels: [
        { margin: 28, compact: false, folded: [] },
        { margin: 16, compact: true, folded: [] },
        { margin: 16, compact: true, folded: ["/search"] },
        { margin: 16, compact: true, folded: ["/search", "/main"] }
    ]
    readonly property var _navButtons: [homeLink, searchLink, genresLink]

    function _navWidth(level) {
        let total = 0
        let shown = 0
        for (const button of header._navButtons) {
            if (level.folded.indexOf(button.route) >= 0)
                continue
            total += button.labelWidth + (level.compact ? 16 : 28)
            shown += 1
        }
        return total + nav.spacing * Math.max(0, shown - 1)
    }

    function _ends(level) {
        return 2 * level.margin + title.implicitWidth + actions.implicitWidth
    }

    // The roomiest arrangement that fits; the last one when none does.
    readonly property int _level: {
        const w = header.width
        for (let i = 0; i < _levels.length; ++i) {
            if (_ends(_levels[i]) + _navWidth(_levels[i]) + 2 * _gap <= w)
                return i
        }
        return _levels.length - 1
    }
    readonly property var _layout: _levels[_level]
    // Centred over the whole width while that clears both ends, else centred between them.
    readonly property bool _navCentred: {
        const side = _layout.margin + Math.max(title.implicitWidth, actions.implicitWidth) + _gap
        return (header.width - nav.width) / 2 >= side
    }

    implicitHeight: 54
    color: Theme.desktopBgColor

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.desktopHeaderBorderColor
    }

    Text {
        id: title
        objectName: "headerTitle"
        anchors.left: parent.left
        anchors.leftMargin: header._layout.margin
        anchors.verticalCenter: parent.verticalCenter
        text: "ولمورا"
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: 19
        font.weight: Font.ExtraBold
        font.letterSpacing: -0.5

        TapHandler { onTapped: ShellNav.go("/main") }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    Row {
        id: nav
        objectName: "headerNav"
        // x is not mirrored: the room between the ends is found from where they stand.
        readonly property real _roomStart: Math.min(title.x + title.width, actions.x + actions.width)
        readonly property real _roomEnd: Math.max(title.x, actions.x)
        x: header._navCentred ? (header.width - width) / 2 : (_roomStart + _roomEnd - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        component Link: HeaderNavButton {
            active: header.path === route
            compact: header._layout.compact
            visible: header._layout.folded.indexOf(route) < 0
        }

        Link { id: homeLink; label: "خانه"; route: "/main" }
        Link { id: searchLink; label: "جستجو"; route: "/search" }
        Link { id: genresLink; label: "دسته\u200cبندی"; route: "/genres-list" }
    }

    Row {
        id: actions
        objectName: "headerActions"
        anchors.right: parent.right
        anchors.rightMargin: header._layout.margin
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        HeaderIconButton {
            objectName: "headerSearch"
            anchors.verticalCenter: parent.verticalCenter
            iconSource: "qrc:/qt/qml/Velmora/assets/img/header_search.svg"
            onClicked: ShellNav.go("/search")
        }

        HeaderIconButton {
            objectName: "headerNotices"
            anchors.verticalCenter: parent.verticalCenter
            iconSource: "qrc:/qt/qml/Velmora/assets/img/header_bell.svg"
            onClicked: ShellNav.go("/notifications")

            // Over the button, 10 px from its left and top edges, not clipped by it.
            Rectangle {
                objectName: "unreadDot"
                LayoutMirroring.enabled: false
                x: 10
                y: 10
                z: 2
                width: 7
                height: 7
                radius: 3.5
                color: Theme.blueColor
                visible: TempDb.haveUnreadNotif
            }
        }

        // _AuthButtons, or the subscription button and the profile button.
        HeaderAccountButton {
            objectName: "authButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: !TempDb.isLoggedIn
            text: "ورود / ثبت\u200cنام"
            onClicked: Router.go("/auth")
        }

        HeaderAccountButton {
            objectName: "subscribeButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: TempDb.isLoggedIn
            text: "خرید اشتراک"
            onClicked: ShellNav.go("/subscription")
        }

        Loader {
            objectName: "profileButtonSlot"
            anchors.verticalCenter: parent.verticalCenter
            active: TempDb.isLoggedIn
            visible: active
            sourceComponent: HeaderProfileButton {}
        }
    }
}
