import QtQuick
import QtQuick.Layouts
import Velmora

// A card of settings: a title with an optional button at its far end, a caption and a body.
Rectangle {
    id: settingsCard
    property string title
    property string caption
    property string buttonText
    property bool buttonDanger: false
    signal buttonClicked()
    default property alias body: cardBody.data
    Layout.fillWidth: true
    implicitHeight: cardColumn.implicitHeight + 40
    radius: 16
    color: Qt.rgba(1, 1, 1, 0.04)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.07)
    component CardText: Text {
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: 14
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
    }
    ColumnLayout {
        id: cardColumn
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            CardText { text: settingsCard.title; font.pixelSize: 16; font.weight: Font.Bold; Layout.fillWidth: true }
            OutlineButton {
                visible: settingsCard.buttonText !== ""
                text: settingsCard.buttonText
                danger: settingsCard.buttonDanger
                onClicked: settingsCard.buttonClicked()
            }
        }
        CardText { visible: text !== ""; text: settingsCard.caption; color: Qt.rgba(1, 1, 1, 0.6); Layout.fillWidth: true }
        ColumnLayout { id: cardBody; Layout.fillWidth: true; spacing: 10 }
    }
}
