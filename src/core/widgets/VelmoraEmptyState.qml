import QtQuick
import Velmora

// The empty state of a list: the smiley over the message, centred in the space given.
Item {
    id: root
    objectName: "velmoraEmptyState"
    property string message

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 24

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 150
            height: 150
            sourceSize: Qt.size(300, 300)
            source: "qrc:/qt/qml/Velmora/assets/img/download_empty_smiley.svg"
        }

        Text {
            objectName: "emptyStateMessage"
            // Its own width, within the space given: a column sized by the picture would
            // wrap the message to 150 px.
            width: Math.min(implicitWidth, root.width > 0 ? root.width : implicitWidth)
            text: root.message
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.text60Color
            font.family: "vazir"
            font.pixelSize: Theme.heading
            font.weight: Font.Medium
            lineHeightMode: Text.FixedHeight
            lineHeight: 24
        }
    }
}
