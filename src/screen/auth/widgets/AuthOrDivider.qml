import QtQuick
import QtQuick.Layouts
import Velmora

// A line, a short text, a line: between a form and the other ways in.
RowLayout {
    id: divider
    property string text
    spacing: 10
    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.fill10Color }
    Text {
        text: divider.text
        color: Theme.desktopMutedColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmall
    }
    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.fill10Color }
}
