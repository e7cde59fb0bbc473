import QtQuick
import Velmora

// The quality control, with the current quality code in a red badge over its top edge.
Item {
    id: root
    objectName: "qualityButton"
    property string label
    signal clicked()
    implicitWidth: 48
    implicitHeight: 48

    PlayerIconButton {
        anchors.fill: parent
        asset: "player_quality"
        tooltip: "کیفیت"
        onClicked: root.clicked()
    }
    Rectangle {
        objectName: "qualityBadge"
        visible: root.label.length > 0
        enabled: false
        anchors.horizontalCenter: parent.horizontalCenter
        y: -14
        width: badgeText.implicitWidth + 10
        height: badgeText.implicitHeight + 2
        radius: 12
        color: "#EC4E42"
        Text {
            id: badgeText
            anchors.centerIn: parent
            text: root.label
            textFormat: Text.PlainText
            color: "#FFE3DE"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.caption
            font.bold: true
        }
    }
}
