import QtQuick
import QtQuick.Controls
import Velmora

// A rounded card of a form page holding its fields in one column.
Rectangle {
    default property alias content: inner.data
    implicitHeight: inner.implicitHeight + 48
    radius: 20
    color: Theme.cardColor
    border.width: 1
    border.color: Theme.line06Color
    Column {
        id: inner
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 12
    }
}
