import QtQuick
import Velmora

// A status pill from a StatusStyle: its text in its colour over its fill and border.
Rectangle {
    id: pill
    objectName: "statusPill"
    property var style

    implicitWidth: Math.min(label.implicitWidth + 20, 120)
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: style ? style.fill : "transparent"
    border.width: 1
    border.color: style ? style.border : "transparent"

    Text {
        id: label
        objectName: "statusPillText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, pill.width - 12)
        text: pill.style ? pill.style.text : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: pill.style ? pill.style.color : "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmall
        font.weight: Font.DemiBold
    }
}
