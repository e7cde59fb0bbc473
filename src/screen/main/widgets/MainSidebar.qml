import QtQuick
import QtQuick.Controls
import Velmora

// The navigation column along the right edge: the logo, the main items (scrolling when the
// window is short) and the account items; signed out, only the items that need no account.
Item {
    id: sidebar
    property real expansion: 0
    readonly property real e: Math.max(0, Math.min(1, expansion))
    readonly property real labelOpacity: Math.max(0, Math.min(1, (e - 0.35) / 0.45))
    readonly property real sidePadding: 8 + 24 * e
    readonly property string path: ShellNav.pathOf(Router.shellLocation)
    readonly property var mainItems: ShellNav.visibleMainItems(TempDb.isLoggedIn)
    readonly property var bottomItems: ShellNav.visibleBottomItems(TempDb.isLoggedIn)

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    // Rounded where it faces the content; the right part reaches past the window edge, and
    // the top and bottom border lines lie outside it, so only the left side shows the line.
    Rectangle {
        readonly property real r: 32 * sidebar.e
        LayoutMirroring.enabled: false
        x: 0
        y: -1
        width: sidebar.width + r + 1
        height: sidebar.height + 2
        radius: r
        color: Theme.sidebarBgColor
        border.width: 1
        border.color: Theme.desktopSidebarBorderColor
    }

    // The wheel scrolls the items wherever the pointer is over the sidebar (over the items
    // the scrolling area takes it itself).
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: (wheel) => {
            const delta = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 2
            const most = Math.max(0, flick.contentHeight - flick.height)
            flick.contentY = Math.max(0, Math.min(most, flick.contentY - delta))
        }
    }

    // The items span the whole width, their side padding inside them, so a row keeps the
    // pointer while the sidebar widens under a press.
    Item {
        id: inner
        anchors.fill: parent
        anchors.topMargin: 16
        anchors.bottomMargin: 16

        // _SidebarLogo
        Item {
            id: logo
            objectName: "sidebarLogo"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: sidebar.sidePadding
            anchors.rightMargin: sidebar.sidePadding
            height: 54

            Image {
                objectName: "logoMark"
                anchors.centerIn: parent
                width: 50
                height: 50
                source: "qrc:/qt/qml/Velmora/assets/img/sidebar/logo_mark.png"
                opacity: Math.max(0, Math.min(1, 1 - sidebar.e / 0.45))
                visible: opacity > 0
            }

            Image {
                objectName: "logoOpen"
                anchors.centerIn: parent
                width: 202
                height: 54
                sourceSize: Qt.size(404, 108)
                source: "qrc:/qt/qml/Velmora/assets/img/sidebar/logo_open.svg"
                opacity: Math.max(0, Math.min(1, (sidebar.e - 0.4) / 0.4))
                visible: opacity > 0
            }
        }

        Flickable {
            id: flick
            objectName: "sidebarItems"
            anchors.top: logo.bottom
            anchors.topMargin: 10
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: bottomColumn.visible ? bottomColumn.top : parent.bottom
            anchors.bottomMargin: 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: Math.max(mainColumn.implicitHeight, height)
            interactive: mainColumn.implicitHeight > height

            Column {
                id: mainColumn
                width: flick.width
                y: Math.max(0, (flick.contentHeight - implicitHeight) / 2)
                spacing: 16

                Repeater {
                    model: sidebar.mainItems
                    delegate: SidebarNavItem {
                        required property var modelData
                        width: mainColumn.width
                        label: modelData.label
                        iconSource: modelData.icon
                        route: modelData.route
                        labelOpacity: sidebar.labelOpacity
                        sideInset: sidebar.sidePadding
                        selected: ShellNav.isSelected(sidebar.path, modelData.route)
                    }
                }
            }
        }

        // Along the side that faces the page.
        ScrollMark {
            objectName: "sidebarScrollIndicator"
            parent: flick
            flickable: flick
            x: 3
        }

        Column {
            id: bottomColumn
            objectName: "sidebarBottomItems"
            visible: sidebar.bottomItems.length > 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: visible ? 16 : 0
            spacing: 16

            Repeater {
                model: sidebar.bottomItems
                delegate: SidebarNavItem {
                    required property var modelData
                    width: bottomColumn.width
                    label: modelData.label
                    iconSource: modelData.icon
                    route: modelData.route
                    labelOpacity: sidebar.labelOpacity
                    sideInset: sidebar.sidePadding
                    selected: ShellNav.isSelected(sidebar.path, modelData.route)
                }
            }
        }
    }
}
