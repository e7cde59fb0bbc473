import QtQuick
import QtQuick.Controls
import Velmora

// A row of the request and ticket lists: date 100 px, status 120 px (centred in it), then
// the title, left to right whatever the page's direction.
Item {
    id: tableRow
    property bool dim: false
    property string dateText
    property string titleText
    property string idText
    property string note
    property bool watchShown: false
    property Component statusItem
    signal watchClicked()
    implicitHeight: Math.max(32, texts.implicitHeight) + (dim ? 0 : 12)
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Text {
        objectName: "rowDate"
        width: 100
        y: 4
        text: tableRow.dateText
        textFormat: Text.PlainText
        // The heading and the dates under it share the column's left edge.
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        color: Qt.rgba(1, 1, 1, tableRow.dim ? 0.45 : 0.7)
        font.family: Theme.fontFamily
        font.pixelSize: Theme.label
    }
    // The status column; its pill keeps its own width, centred.
    Item {
        x: 100
        width: 120
        y: 2
        height: status.height
        Loader {
            id: status
            objectName: "rowStatus"
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: tableRow.statusItem
        }
    }
    Column {
        id: texts
        x: 220
        width: tableRow.width - 220
        spacing: 4
        Row {
            anchors.right: parent.right
            spacing: 6
            layoutDirection: Qt.RightToLeft
            Text {
                objectName: "rowId"
                visible: tableRow.idText !== ""
                text: tableRow.idText
                color: Theme.text40Color
                font.family: Theme.fontFamily
                font.pixelSize: Theme.label
            }
            Text {
                objectName: "rowTitle"
                width: Math.min(implicitWidth, texts.width - 60)
                text: tableRow.titleText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: tableRow.dim ? Theme.text45Color : "white"
                font.family: Theme.fontFamily
                font.pixelSize: tableRow.dim ? Theme.label : Theme.labelLarge
                font.weight: tableRow.dim ? Font.Normal : Font.DemiBold
            }
        }
        Text {
            objectName: "rowNote"
            width: parent.width
            visible: tableRow.note !== ""
            text: tableRow.note
            textFormat: Text.PlainText
            horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.text55Color
            font.family: Theme.fontFamily
            font.pixelSize: Theme.label
        }
        AbstractButton {
            id: watch
            objectName: "rowWatch"
            anchors.right: parent.right
            visible: tableRow.watchShown
            focusPolicy: Qt.NoFocus
            padding: 6
            leftPadding: 12
            rightPadding: 12
            onClicked: tableRow.watchClicked()
            HoverHandler { cursorShape: Qt.PointingHandCursor }
            background: Rectangle {
                radius: 8
                color: Qt.rgba(0.29, 0.87, 0.5, watch.hovered ? 0.25 : 0.15)
            }
            contentItem: Text {
                text: "دیدن فیلم"
                color: Theme.activeGreenColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.label
                font.weight: Font.DemiBold
            }
        }
    }
}
