import QtQuick
import QtQuick.Layouts
import Velmora

// One plan: its icon, name and price; the selected one has the light outline.
Rectangle {
    id: card
    // { name, selected, iconUrl, fallbackIcon, reduced, priceText, displayPriceText }
    property var plan
    readonly property bool selected: !!plan && plan.selected
    signal tapped()

    implicitHeight: 86
    radius: 12
    color: hover.hovered ? Qt.rgba(1, 1, 1, 0.07) : Qt.rgba(1, 1, 1, 0.03)
    border.width: selected ? 2 : 1
    border.color: selected ? Qt.rgba(1, 1, 1, 0.36) : Qt.rgba(1, 1, 1, 0.09)

    // A MouseArea, not a TapHandler: a modal dialog over the card must keep its taps.
    MouseArea {
        id: hover
        readonly property bool hovered: containsMouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 16

        Rectangle {
            Layout.preferredWidth: 54
            Layout.preferredHeight: 54
            radius: 12
            color: Qt.rgba(1, 1, 1, 0.06)
            Image {
                id: icon
                anchors.centerIn: parent
                width: 30
                height: 30
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                sourceSize: Qt.size(60, 60)
                source: card.plan && card.plan.iconUrl !== "" ? card.plan.iconUrl : ""
                visible: status === Image.Ready
            }
            Image {
                anchors.centerIn: parent
                width: 30
                height: 30
                sourceSize: Qt.size(30, 30)
                source: card.plan ? card.plan.fallbackIcon : ""
                visible: icon.status !== Image.Ready
            }
        }
        Text {
            objectName: "planName"
            Layout.fillWidth: true
            text: card.plan ? card.plan.name : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: "white"
            font.family: "vazir"
            font.pixelSize: 20
        }
        Text {
            objectName: "planOldPrice"
            visible: !!card.plan && card.plan.reduced
            text: card.plan ? card.plan.priceText : ""
            textFormat: Text.PlainText
            font.strikeout: true
            color: Qt.rgba(1, 1, 1, 0.45)
            font.family: "vazir"
            font.pixelSize: 14
        }
        Rectangle {
            Layout.preferredWidth: price.implicitWidth + 24
            Layout.preferredHeight: 34
            radius: 8
            color: card.plan && card.plan.reduced ? Qt.rgba(0.29, 0.87, 0.5, 0.16) : Qt.rgba(1, 1, 1, 0.0)
            border.width: 1
            border.color: card.plan && card.plan.reduced ? Theme.activeGreenColor : Theme.blueColor
            Text {
                id: price
                objectName: "planPrice"
                anchors.centerIn: parent
                text: card.plan ? card.plan.displayPriceText : ""
                textFormat: Text.PlainText
                color: card.plan && card.plan.reduced ? Theme.activeGreenColor : Theme.blueColor
                font.family: "vazir"
                font.pixelSize: 15
                font.bold: true
            }
        }
    }
}
