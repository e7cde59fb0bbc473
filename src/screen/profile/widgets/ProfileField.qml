import QtQuick
import QtQuick.Layouts
import Velmora

// A label above a single-line field, its text hidden when obscure.
ColumnLayout {
    id: field
    // Fields side by side share the width equally.
    Layout.preferredWidth: 100
    property alias label: caption.text
    property alias text: input.text
    property alias input: input
    property bool obscure: false
    spacing: 6
    ProfileLabel { id: caption; color: Theme.text70Color; font.pixelSize: Theme.label }
    ProfileInput {
        id: input
        Layout.fillWidth: true
        Layout.preferredHeight: 46
        echoMode: field.obscure ? TextInput.Password : TextInput.Normal
    }
}
