import QtQuick
import Velmora

// Genre names as small pills, from the start side.
Flow {
    id: pills
    property var names: []
    property real textScale: 1
    spacing: 8
    visible: names.length > 0

    Repeater {
        model: pills.names

        Rectangle {
            objectName: "genrePill"
            required property string modelData
            width: label.implicitWidth + 24
            height: Math.round(28 * pills.textScale)
            radius: height / 2
            color: Theme.fill10Color
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.16)

            Text {
                id: label
                objectName: "genrePillText"
                anchors.centerIn: parent
                text: parent.modelData
                textFormat: Text.PlainText
                color: Theme.desktopInkColor
                font.family: Theme.fontFamily
                font.pixelSize: Math.round(13 * pills.textScale)
                font.weight: Font.Medium
            }
        }
    }
}
