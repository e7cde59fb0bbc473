import QtQuick
import QtQuick.Controls
import Velmora

// The bar along the top of the shell: the title at the start, the three page buttons centred
// over the whole width, and at the end the search and notice buttons and the account area.
Rectangle {
    id: header
    readonly property string path: ShellNav.pathOf(Router.shellLocation)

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
        anchors.leftMargin: 28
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
        objectName: "headerNav"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        HeaderNavButton { label: "خانه"; route: "/main"; active: header.path === route }
        HeaderNavButton { label: "جستجو"; route: "/search"; active: header.path === route }
        HeaderNavButton { label: "دسته\u200cبندی"; route: "/genres-list"; active: header.path === route }
    }

    Row {
        objectName: "headerActions"
        anchors.right: parent.right
        anchors.rightMargin: 28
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
