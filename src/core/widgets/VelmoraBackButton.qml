import QtQuick
import QtQuick.Controls
import Velmora

// The back button of the inner pages: pops when there is a page to pop, else goes home.
AbstractButton {
    id: control
    objectName: "velmoraBackButton"
    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.NoFocus
    padding: 0

    function _handleTap() {
        if (Router.canPop)
            Router.pop()
        else
            Router.go(Routes.home)
    }

    onClicked: _handleTap()

    ToolTip.visible: hovered
    ToolTip.delay: Theme.tooltipDelay
    ToolTip.text: "بازگشت"

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.42)
        border.width: 1
        border.color: Theme.line12Color
    }

    contentItem: Item {
        SvgIcon {
            anchors.centerIn: parent
            width: 16
            height: 16
            source: "qrc:/qt/qml/Velmora/assets/img/arrow_left.svg"
            // An image is not turned by the layout direction: in right-to-left it points right.
            mirror: control.mirrored
        }
    }
}
