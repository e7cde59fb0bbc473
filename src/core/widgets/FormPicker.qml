import QtQuick
import QtQuick.Controls
import Velmora

// A drop-down of a form page, drawn like the form's inputs on the dark card.
ComboBox {
    id: picker
    width: parent ? parent.width : 0
    implicitHeight: 48
    font.family: Theme.fontFamily
    font.pixelSize: 14

    background: Rectangle {
        radius: 12
        color: "#0F0F1A"
        border.width: 1
        border.color: picker.activeFocus || picker.popup.visible ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
    }
    contentItem: Text {
        leftPadding: 14
        rightPadding: picker.indicator.width + 14
        text: picker.displayText
        textFormat: Text.PlainText
        color: picker.currentIndex < 0 ? Qt.rgba(1, 1, 1, 0.35) : "white"
        font: picker.font
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: SvgIcon {
        x: picker.mirrored ? 14 : picker.width - width - 14
        anchors.verticalCenter: picker.verticalCenter
        width: 16
        height: 16
        source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
        color: Qt.rgba(1, 1, 1, 0.6)
    }
    delegate: ItemDelegate {
        required property var model
        required property int index
        width: picker.width
        highlighted: picker.highlightedIndex === index
        contentItem: Text {
            text: model[picker.textRole] === undefined ? model.modelData : model[picker.textRole]
            textFormat: Text.PlainText
            color: "white"
            font: picker.font
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle { color: highlighted ? Qt.rgba(1, 1, 1, 0.08) : "transparent" }
    }
    popup: Popup {
        y: picker.height + 4
        width: picker.width
        implicitHeight: Math.min(contentItem.implicitHeight + 8, 320)
        padding: 4
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: picker.popup.visible ? picker.delegateModel : null
            currentIndex: picker.highlightedIndex
        }
        background: Rectangle {
            radius: 12
            color: "#131321"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
        }
    }
}
