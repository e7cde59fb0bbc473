import QtQuick
import Velmora

// Text over a 3 px black outline (subtitles): the outline below, hidden from accessibility,
// and the caller's style filled above; both centred and scaled by textScale.
Item {
    id: root
    objectName: "strokeText"
    property string text
    property font font: Qt.font({ family: Theme.fontFamily, pixelSize: Theme.bodyMedium })
    property color color: "white"
    property real textScale: 1.0

    readonly property font scaledFont: Qt.font({
        family: root.font.family,
        pixelSize: Math.max(1, Math.round((root.font.pixelSize > 0 ? root.font.pixelSize : 14) * root.textScale)),
        weight: root.font.weight,
        italic: root.font.italic,
        letterSpacing: root.font.letterSpacing,
        wordSpacing: root.font.wordSpacing
    })

    implicitWidth: fill.implicitWidth
    implicitHeight: fill.implicitHeight

    StrokeTextOutline {
        objectName: "strokeTextOutline"
        anchors.fill: fill
        text: root.text
        font: root.scaledFont
        Accessible.ignored: true
    }

    Text {
        id: fill
        objectName: "strokeTextFill"
        width: root.width
        text: root.text
        textFormat: Text.PlainText
        font: root.scaledFont
        color: root.color
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
}
