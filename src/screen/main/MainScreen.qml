import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The frame of every inner route: the sidebar along the right edge, widening while hovered,
// and the content (header, then the shell's pages) that keeps its width and slides left.
// The frame itself is laid out in physical coordinates; its two parts mirror again inside.
Item {
    id: shell
    objectName: "mainScreen"
    property var routeEntry
    property Navigator shellNavigator

    clip: true
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // _controller runs linearly; _t is its ease-out cubic, the same curve both ways, so a
    // reversal starts from the value reached.
    property real _controller: 0
    readonly property real _t: 1 - Math.pow(1 - _controller, 3)
    readonly property real sidebarWidth: 80 + 186 * _t

    function _expand(open) {
        const target = open ? 1 : 0
        sidebarAnimation.stop()
        sidebarAnimation.to = target
        sidebarAnimation.duration = Math.round(320 * Math.abs(target - shell._controller))
        sidebarAnimation.start()
    }

    NumberAnimation {
        id: sidebarAnimation
        target: shell
        property: "_controller"
        easing.type: Easing.Linear
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.desktopBgColor
    }

    Item {
        id: content
        objectName: "shellContent"
        x: 80 - shell.sidebarWidth
        width: Math.max(0, shell.width - 80)
        height: shell.height
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            MainHeader {
                id: header
                objectName: "mainHeader"
                Layout.fillWidth: true
                Layout.preferredHeight: 54
                visible: Router.shellLocation !== "/post-details"
            }

            StackView {
                id: shellStack
                objectName: "shellNavigator"
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }

        NavigatorDriver {
            navigator: shell.shellNavigator
            view: shellStack
        }
    }

    MainSidebar {
        id: sidebar
        objectName: "mainSidebar"
        x: shell.width - width
        width: shell.sidebarWidth
        height: shell.height
        expansion: shell._t

        HoverHandler {
            id: sidebarHover
            onHoveredChanged: shell._expand(hovered)
        }
    }

    // Once per entry into the shell: a new shell is made after the splash and after every
    // location outside it.
    Component.onCompleted: SessionActions.saveUnsavedRemotelyData()
}
