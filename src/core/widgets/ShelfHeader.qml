import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The header of a collection page: the title and the clear-all button, drawn at 40 % and
// deaf to clicks when it cannot be used.
RowLayout {
    id: header
    property string title
    property string clearAllText
    property bool clearAllEnabled: false
    signal clearAllClicked()

    spacing: 12

    Text {
        objectName: "shelfTitle"
        Layout.fillWidth: true
        text: header.title
        elide: Text.ElideRight
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.heading
        font.weight: Font.Bold
    }

    AbstractButton {
        id: clearAll
        objectName: "shelfClearAll"
        enabled: header.clearAllEnabled
        opacity: enabled ? 1 : 0.4
        focusPolicy: Qt.NoFocus
        padding: 10
        leftPadding: 14
        rightPadding: 14
        onClicked: header.clearAllClicked()

        HoverHandler { cursorShape: clearAll.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }

        background: Rectangle {
            radius: 10
            color: Qt.rgba(0.96, 0.31, 0.31, clearAll.hovered ? 0.2 : 0.12)
            border.width: 1
            border.color: Qt.rgba(0.96, 0.31, 0.31, 0.35)
        }

        contentItem: Text {
            text: header.clearAllText
            color: Theme.dangerLightColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
            font.weight: Font.DemiBold
        }
    }
}
