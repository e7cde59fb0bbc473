import QtQuick
import QtQuick.Controls
import Velmora

// One sidebar entry: the tinted icon at the start, the label fading in as the sidebar opens.
AbstractButton {
    id: item
    objectName: "sidebarItem"
    property string label
    property url iconSource
    property string route
    property real labelOpacity: 0
    property bool selected: false
    // The sidebar's side padding, drawn inside the entry.
    property real sideInset: 0
    readonly property color tint: selected ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.7)

    focusPolicy: Qt.NoFocus
    padding: 8
    leftPadding: 8 + sideInset
    rightPadding: 8 + sideInset
    leftInset: sideInset
    rightInset: sideInset
    implicitHeight: 30 + topPadding + bottomPadding
    onClicked: ShellNav.go(item.route)

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: 12
        color: item.hovered ? Theme.fill06Color : "transparent"
    }

    contentItem: Item {
        implicitHeight: 30

        SvgIcon {
            id: glyph
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 30
            source: item.iconSource
            color: item.tint
        }

        Text {
            objectName: "sidebarLabel"
            anchors.left: glyph.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: item.label
            opacity: item.labelOpacity
            visible: opacity > 0
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideNone
            wrapMode: Text.NoWrap
            clip: true
            color: item.tint
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subtitleLarge
            font.letterSpacing: -0.18
            font.weight: item.selected ? Font.Bold : Font.Normal
            lineHeightMode: Text.FixedHeight
            lineHeight: 18
        }
    }
}
