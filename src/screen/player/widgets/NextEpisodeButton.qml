import QtQuick
import Velmora

Rectangle {
    id: root
    objectName: "nextEpisodeButton"
    signal clicked()
    implicitWidth: label.implicitWidth + 40
    implicitHeight: 44
    radius: 4
    color: area.containsMouse ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor
    Text {
        id: label
        anchors.centerIn: parent
        text: "پخش قسمت بعد"
        color: "white"
        font.family: "dana"
        font.pixelSize: Theme.bodyMedium
        font.weight: Font.DemiBold
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
