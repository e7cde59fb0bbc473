import QtQuick
import Velmora

// The back control on the left and, on the right, the title and the season line read right
// to left.
Item {
    id: root
    objectName: "playerHeader"
    property string title
    property string subtitle
    signal back()
    implicitHeight: Math.max(48, titles.implicitHeight)

    PlayerIconButton {
        objectName: "playerBack"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        asset: "player_back"
        tooltip: "بازگشت"
        tooltipBelow: true
        size: 26
        onClicked: root.back()
    }

    Column {
        id: titles
        anchors.right: parent.right
        anchors.left: parent.left
        anchors.leftMargin: 64
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Text {
            objectName: "playerTitle"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
            elide: Text.ElideLeft
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subtitleLarge
            font.weight: Font.Medium
        }
        Text {
            objectName: "playerSubtitle"
            visible: root.subtitle.length > 0
            width: parent.width
            text: root.subtitle
            textFormat: Text.PlainText
            horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
            elide: Text.ElideLeft
            color: Theme.text70Color
            font.family: Theme.fontFamily
            font.pixelSize: Theme.labelLarge
        }
    }
}
