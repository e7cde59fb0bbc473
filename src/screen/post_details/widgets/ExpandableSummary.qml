import QtQuick
import Velmora

// "خلاصه داستان: " and the summary in at most four lines, with the toggle when it is longer;
// the fixed empty line when there is no summary.
Column {
    id: block
    objectName: "expandableSummary"
    property string summary
    property bool expanded: false
    readonly property bool overflows: collapsedProbe.truncated
    readonly property string text: summary !== "" ? "خلاصه داستان: " + summary : ""

    spacing: 6
    onSummaryChanged: expanded = false

    // Measures the four-line form whatever is shown.
    Text {
        id: collapsedProbe
        width: block.width
        visible: false
        text: block.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        maximumLineCount: 4
        font: body.font
        lineHeight: body.lineHeight
    }

    Text {
        id: body
        objectName: "summaryText"
        width: block.width
        text: block.summary !== "" ? block.text : "خلاصه‌ای موجود نیست."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: block.summary !== "" ? Text.AlignJustify : Text.AlignLeft
        maximumLineCount: block.expanded ? 100000 : 4
        elide: Text.ElideRight
        color: Theme.text70Color
        font.family: Theme.fontFamily
        font.pixelSize: Theme.titleSmall
        lineHeight: 1.5
    }

    // At the start side under the text (the right, as the page mirrors its layout).
    MouseArea {
        objectName: "summaryToggle"
        anchors.left: parent.left
        visible: block.summary !== "" && (block.overflows || block.expanded)
        width: toggleRow.implicitWidth
        height: toggleRow.implicitHeight
        cursorShape: Qt.PointingHandCursor
        onClicked: block.expanded = !block.expanded
        Row {
            id: toggleRow
            spacing: 4
            Text {
                text: block.expanded ? "کمتر" : "ادامه"
                color: Theme.accentColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.label
            }
            SvgIcon {
                width: 14; height: 14
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
                color: Theme.accentColor
                rotation: block.expanded ? 180 : 0
            }
        }
    }
}
