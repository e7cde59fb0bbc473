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
    color: hover.hovered ? Theme.fill07Color : Theme.fill03Color
    border.width: selected ? 2 : 1
    border.color: selected ? Theme.line36Color : Theme.line09Color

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
            color: Theme.fill06Color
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
            font.pixelSize: Theme.heading
        }
        Text {
            objectName: "planOldPrice"
            visible: !!card.plan && card.plan.reduced
            text: card.plan ? card.plan.priceText : ""
            textFormat: Text.PlainText
            font.strikeout: true
            color: Theme.text45Color
            font.family: "vazir"
            font.pixelSize: Theme.bodyMedium
        }
        Rectangle {
            Layout.preferredWidth: price.implicitWidth + 24
            Layout.preferredHeight: 34
            radius: 8
            color: card.plan && card.plan.reduced ? Qt.rgba(0.29, 0.87, 0.5, 0.16) : Theme.fill00Color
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
                font.pixelSize: Theme.labelLarge
                font.bold: true
            }
        }
    }
}
