import QtQuick
import QtQuick.Controls
import Velmora

// A drop-down of a form page, drawn like the form's inputs on the dark card. Entries are
// texts, or records whose `textRole` names the text (a list of Department, say), in a script
// array, a list the controller returns (a string list) or an item model. The field
// shows the caller's `chosen` entry, or the hint while there is none: it follows the
// caller's state, never a choice of its own, so what it shows is what the caller sends.
// A pick reports `activated(index)`.
ComboBox {
    id: picker
    property int chosen: -1
    property string hint
    readonly property bool hasChoice: chosen >= 0 && chosen < count

    // Entries of a list of any kind: a script array, or a list the controller hands over (a
    // string list, a list of records), which reads by index but is no script array.
    readonly property bool listModel: model !== null && model !== undefined && typeof model !== "number"
                                      && typeof model.length === "number"
    function entryAt(index) {
        return listModel && index >= 0 && index < model.length ? model[index] : undefined
    }
    function entryText(index) {
        if (index < 0 || index >= count)
            return ""
        if (!listModel)
            return textAt(index) // an item model: its text role
        const entry = entryAt(index)
        if (entry === undefined || entry === null)
            return ""
        if (typeof entry !== "object" || textRole === "")
            return String(entry)
        const text = entry[textRole]
        return text === undefined || text === null ? "" : String(text)
    }
    // The index of the entry whose `role` equals value, -1 when none has it.
    function indexOfEntry(role, value) {
        const length = listModel ? model.length : 0
        for (let i = 0; i < length; ++i) {
            const entry = model[i]
            if (entry && entry[role] === value)
                return i
        }
        return -1
    }

    width: parent ? parent.width : 0
    implicitHeight: 48
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyMedium
    currentIndex: chosen
    displayText: hasChoice ? entryText(chosen) : hint

    background: Rectangle {
        radius: 12
        color: Theme.fieldColor
        border.width: 1
        border.color: picker.activeFocus || picker.popup.visible ? Theme.blueColor : Theme.line10Color
    }
    contentItem: Text {
        objectName: "formPickerText"
        leftPadding: picker.mirrored ? picker.indicator.width + 14 : 14
        rightPadding: picker.mirrored ? 14 : picker.indicator.width + 14
        text: picker.displayText
        textFormat: Text.PlainText
        color: picker.hasChoice ? "white" : Theme.text35Color
        font: picker.font
        horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: SvgIcon {
        x: picker.mirrored ? 14 : picker.width - width - 14
        anchors.verticalCenter: picker.verticalCenter
        width: 16
        height: 16
        source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
        color: Theme.text60Color
    }
    delegate: ItemDelegate {
        id: row
        required property int index
        objectName: "formPickerRow"
        width: picker.width - 8
        highlighted: picker.highlightedIndex === index
        leftPadding: 14
        rightPadding: 14
        contentItem: Text {
            text: picker.entryText(row.index)
            textFormat: Text.PlainText
            color: row.index === picker.chosen ? Theme.blueColor : "white"
            font: picker.font
            horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle { radius: 8; color: row.highlighted ? Theme.fill08Color : "transparent" }
    }
    popup: Popup {
        // A list the caller fills later moves the combo box's own index to its first entry;
        // it opens on the caller's choice, so no row is lit before one is made.
        onAboutToShow: picker.currentIndex = Qt.binding(() => picker.chosen)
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
            color: Theme.cardColor
            border.width: 1
            border.color: Theme.line10Color
        }
    }
}
