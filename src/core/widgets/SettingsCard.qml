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
    color: Theme.fill04Color
    border.width: 1
    border.color: Theme.line07Color
    component CardText: Text {
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMedium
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
            CardText { text: settingsCard.title; font.pixelSize: Theme.titleSmall; font.weight: Font.Bold; Layout.fillWidth: true }
            OutlineButton {
                visible: settingsCard.buttonText !== ""
                text: settingsCard.buttonText
                danger: settingsCard.buttonDanger
                onClicked: settingsCard.buttonClicked()
            }
        }
        CardText { visible: text !== ""; text: settingsCard.caption; color: Theme.text60Color; Layout.fillWidth: true }
        ColumnLayout { id: cardBody; Layout.fillWidth: true; spacing: 10 }
    }
}
