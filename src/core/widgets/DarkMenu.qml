import QtQuick
import QtQuick.Controls
import Velmora

// The dark menu of the window, its entries read from the right. Opened by open(), it is a
// bottom sheet; opened by popupAt(), a drop-down at a point of an item (under a field, at the
// pointer). A row reports its index to `choice` and by `chosen` after the menu closed; a tap
// outside or Escape closes it with no report.
Popup {
    id: menu
    objectName: "darkMenu"
    property var labels: []
    property int current: -1
    property QtObject choice: null
    // Set by popupAt: where the drop-down hangs, in the overlay's coordinates.
    property bool dropDown: false
    property point at: Qt.point(0, 0)
    property real dropDownWidth: 220
    signal chosen(int index)

    readonly property real _room: parent ? parent.width : 480
    readonly property real _sheetWidth: Math.min(_room - 48, 480)

    modal: true
    dim: !dropDown
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    parent: Overlay.overlay
    width: dropDown ? Math.min(dropDownWidth, _room - 16) : _sheetWidth
    x: dropDown ? Math.max(8, Math.min(at.x, _room - width - 8)) : (_room - width) / 2
    y: {
        const room = parent ? parent.height : 0
        if (!dropDown)
            return room - height - 24
        // Above the point when there is no room below it.
        return at.y + height + 8 <= room ? at.y : Math.max(8, at.y - height)
    }
    padding: dropDown ? 6 : 12
    Overlay.modal: Rectangle { color: menu.dropDown ? "transparent" : Theme.shade55Color }

    // A drop-down hanging from the item's point (x, y). Given a width, it lines up with the
    // item's left edge (under a field as wide as it); without one it is 220 px wide and its
    // right edge meets the point (at the pointer, the window reading from the right).
    function popupAt(item, x, y, width) {
        const point = item.mapToItem(menu.parent, x, y)
        menu.dropDownWidth = width > 0 ? width : 220
        const left = width > 0 ? item.mapToItem(menu.parent, 0, 0).x
                               : point.x - Math.min(menu.dropDownWidth, menu._room - 16)
        menu.at = Qt.point(left, point.y)
        menu.dropDown = true
        menu.open()
    }

    onClosed: dropDown = false

    function _choose(index) {
        menu.close()
        if (menu.choice)
            menu.choice.choose(index)
        menu.chosen(index)
    }

    background: Rectangle {
        color: Theme.filterMenuColor
        radius: menu.dropDown ? 12 : 18
        border.color: Theme.line08Color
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
            height: menu.dropDown ? 40 : 46
            leftPadding: 14
            rightPadding: 14
            onClicked: menu._choose(row.index)
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 10
                color: row.index === menu.current ? Qt.rgba(0.16, 0.71, 0.96, 0.16)
                                                  : row.hovered ? Theme.fill06Color : "transparent"
            }
            contentItem: Text {
                objectName: "darkMenuText"
                text: row.modelData
                textFormat: Text.PlainText
                horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                color: row.index === menu.current ? Theme.blueColor : "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
            }
        }
    }
}
