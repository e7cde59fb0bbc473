import QtQuick
import QtQuick.Controls
import Velmora

// A menu opened above its button: show() places it and reports the choice through chosen
// (an item's index, -1 for the footer, null when dismissed). An anchor without a laid-out
// box shows nothing and show() returns false.
Popup {
    id: menu
    objectName: "playerAnchorMenu"
    signal chosen(var index)

    property var items: []
    property int highlightedIndex: -1
    property string footerLabel: ""
    property bool hasFooter: false
    property real itemGap: 2
    property rect anchorBox
    // What lies under the menu, blurred behind its surface; none shows the surface alone.
    property Item backdrop: null
    property var _choice: null

    parent: Overlay.overlay
    modal: true
    dim: false
    // Takes the keys while open, so Escape closes it and never reaches the page.
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 8
    Overlay.modal: Item {}

    readonly property rect _box: PlayerAnchorMenuLayout.place(
        menu.anchorBox, Qt.size(parent ? parent.width : 0, parent ? parent.height : 0),
        Qt.size(panel.implicitWidth + leftPadding + rightPadding, panel.implicitHeight + topPadding + bottomPadding))
    x: _box.x
    y: _box.y
    width: _box.width
    height: _box.height

    function show(anchor, highlighted, labels, footer, gap) {
        if (!anchor || !anchor.visible || !PlayerAnchorMenuLayout.hasBox(Qt.rect(0, 0, anchor.width, anchor.height)))
            return false
        const overlay = Overlay.overlay
        const corner = anchor.mapToItem(overlay, 0, 0)
        menu.anchorBox = Qt.rect(corner.x, corner.y, anchor.width, anchor.height)
        menu.items = labels || []
        menu.highlightedIndex = highlighted
        menu.hasFooter = footer !== undefined && footer !== null && footer !== ""
        menu.footerLabel = menu.hasFooter ? footer : ""
        menu.itemGap = gap === undefined ? 2 : gap
        menu._choice = null
        menu.open()
        return true
    }

    function _choose(index) {
        menu._choice = index
        menu.close()
    }

    onClosed: chosen(_choice)

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 140; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 140; easing.type: Easing.OutCubic }
        }
    }
    // Grows about its bottom centre, towards the button.
    transformOrigin: Popup.Bottom

    background: Item {
        Loader {
            objectName: "menuBlur"
            anchors.fill: parent
            active: menu.backdrop !== null && menu.visible && GraphicsInfo.api !== GraphicsInfo.Software
            sourceComponent: PosterBlur {
                source: menu.backdrop
                sourceRect: menu.backdrop.mapFromItem(menu.parent, Qt.rect(menu.x, menu.y, menu.width, menu.height))
                amount: 0.8
                radius: 24
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: Qt.rgba(0.08, 0.08, 0.08, 0.86)
        }
    }

    component MenuItem: AbstractButton {
        id: entry
        property bool selected: false
        property bool footer: false
        implicitHeight: 40
        implicitWidth: label.implicitWidth + 40
        focusPolicy: Qt.NoFocus
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: height / 2
            color: entry.selected && !entry.footer ? "#17ffffff" : entry.hovered ? "#0dffffff" : "transparent"
            border.width: entry.footer ? 1 : 0
            border.color: "#17ffffff"
        }
        contentItem: Text {
            id: label
            objectName: "menuItemText"
            // Track and quality names from the service read from the right among Persian.
            text: Bidi.line(entry.text)
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subtitleLarge
            textFormat: Text.PlainText
        }
    }

    contentItem: Flickable {
        clip: true
        contentWidth: width
        contentHeight: panel.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: panel
            objectName: "menuPanel"
            width: parent.width
            implicitHeight: column.implicitHeight
            implicitWidth: {
                let widest = menu.hasFooter ? footerEntry.implicitWidth : 0
                for (let i = 0; i < repeater.count; ++i)
                    widest = Math.max(widest, repeater.itemAt(i) ? repeater.itemAt(i).implicitWidth : 0)
                return widest
            }

            Column {
                id: column
                width: parent.width
                spacing: 0

                Column {
                    id: entries
                    width: parent.width
                    spacing: menu.itemGap
                    Repeater {
                        id: repeater
                        model: menu.items
                        MenuItem {
                            objectName: "menuItem" + index
                            width: entries.width
                            text: modelData
                            selected: index === menu.highlightedIndex
                            onClicked: menu._choose(index)
                        }
                    }
                }
                Item {
                    objectName: "footerGap"
                    visible: menu.hasFooter
                    width: 1
                    height: PlayerAnchorMenuLayout.footerGap(menu.itemGap)
                }
                MenuItem {
                    id: footerEntry
                    objectName: "menuFooter"
                    visible: menu.hasFooter
                    width: parent.width
                    footer: true
                    text: menu.footerLabel
                    onClicked: menu._choose(-1)
                }
            }
        }
    }
}
