import QtQuick
import QtQuick.Controls
import Velmora

// Six one-digit boxes, left to right whatever the page's direction. Typing moves the focus
// on, deleting moves it back, and the sixth digit reports completion.
Row {
    id: boxes
    objectName: "otpBoxes"
    signal completed()
    // The six boxes' texts in box order.
    function code() {
        let text = ""
        for (let i = 0; i < repeater.count; ++i)
            text += repeater.itemAt(i) ? repeater.itemAt(i).text : ""
        return text
    }

    function clear() {
        for (let i = 0; i < repeater.count; ++i)
            repeater.itemAt(i).text = ""
    }
    function box(i) { return repeater.itemAt(i) }

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    spacing: 6

    Repeater {
        id: repeater
        model: 6
        delegate: TextField {
            id: digit
            objectName: "otpBox" + index
            required property int index
            property string kept: ""
            width: (boxes.width - 5 * boxes.spacing) / 6
            height: 50
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            inputMethodHints: Qt.ImhDigitsOnly
            color: "white"
            selectionColor: Theme.blueColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleMedium
            font.weight: Font.Bold
            background: Rectangle {
                radius: 12
                color: Theme.fill06Color
                border.width: 1
                border.color: digit.activeFocus ? Theme.blueColor : Theme.line10Color
            }
            onTextChanged: if (text.length === 0 || text === kept) kept = text
            onTextEdited: {
                const value = AuthForms.otpBoxText(kept, text)
                if (value !== text)
                    text = value
                if (value === kept)
                    return
                kept = value
                if (value.length > 0 && index < 5)
                    repeater.itemAt(index + 1).forceActiveFocus()
                else if (value.length === 0 && index > 0)
                    repeater.itemAt(index - 1).forceActiveFocus()
                if (boxes.code().length === 6)
                    boxes.completed()
            }
        }
    }
}
