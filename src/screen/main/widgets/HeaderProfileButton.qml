import QtQuick
import QtQuick.Controls
import Velmora

// The avatar at the end of the header. Hovering opens the profile panel at once; it closes
// 180 ms after the pointer has left both the avatar and the panel, on a tap outside, on a menu
// choice, or when the avatar is clicked (which opens the profile page).
Item {
    id: button
    objectName: "headerProfileButton"
    implicitWidth: 32
    implicitHeight: 32
    readonly property bool panelOpen: panel.visible

    function _keepOpen() {
        hideTimer.stop()
        if (!panel.visible && button.width > 0 && button.height > 0)
            panel.open()
    }

    function _scheduleHide() {
        hideTimer.restart()
    }

    function _hide() {
        hideTimer.stop()
        if (panel.visible)
            panel.close()
    }

    function _navigate(route) {
        button._hide()
        ShellNav.go(route)
    }

    function _confirmLogout() {
        confirm.open()
    }

    function _logout() {
        SessionActions.logout(button)
    }

    Timer {
        id: hideTimer
        objectName: "profileHideTimer"
        interval: 180
        onTriggered: button._hide()
    }

    HeaderAvatar {
        anchors.fill: parent
        d: 32
    }

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: hovered ? button._keepOpen() : button._scheduleHide()
    }

    TapHandler {
        onTapped: {
            button._hide()
            ShellNav.go("/profile")
        }
    }

    ProfileHoverPanel {
        id: panel
        objectName: "profileHoverPanel"
        parent: button
        x: -8
        y: button.height + 10
        onPointerEntered: button._keepOpen()
        onPointerLeft: button._scheduleHide()
        onNavigate: (route) => button._navigate(route)
        onSignOut: {
            button._hide()
            button._confirmLogout()
        }
    }

    LogoutConfirmDialog {
        id: confirm
        objectName: "logoutConfirm"
        parent: Overlay.overlay
        onAnswered: (yes) => {
            if (yes)
                button._logout()
        }
    }
}
