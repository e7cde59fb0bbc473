import QtQuick
import QtQuick.Controls
import Velmora

// A dark bottom sheet of choices. A row reports its index to `choice` after the sheet
// closed; a tap outside or Escape closes it with no report.
Popup {
    id: menu
    objectName: "darkMenu"
    property var labels: []
    property int current: -1
    property QtObject choice: null

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    parent: Overlay.overlay
    width: Math.min(parent ? parent.width - 48 : 480, 480)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    padding: 12
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.55) }

    function _choose(index) {
        menu.close()
        if (menu.choice)
            menu.choice.choose(index)
    }

    background: Rectangle {
        color: Theme.filterMenuColor
        radius: 18
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    contentItem: ListView {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        implicitHeight: Math.min(contentHeight, 420)
        clip: true
        model: menu.labels
        boundsBehavior: Flickable.StopAtBounds
        delegate: ItemDelegate {
            id: row
            required property var modelData
            required property int index
            objectName: "darkMenuRow"
            width: ListView.view.width
            height: 46
            onClicked: menu._choose(row.index)
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 10
                color: row.index === menu.current ? Qt.rgba(0.16, 0.71, 0.96, 0.16)
                                                  : row.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
            }
            contentItem: Text {
                text: row.modelData
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                color: row.index === menu.current ? Theme.blueColor : "white"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }
}
