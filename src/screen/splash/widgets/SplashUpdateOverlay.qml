import QtQuick
import QtQuick.Controls
import Velmora

// The update offer over the splash page.
Rectangle {
    id: overlay
    property bool forced: false
    property string versionName
    signal updateRequested()
    signal laterRequested()
    color: Qt.rgba(0, 0, 0, 0.55)

    MouseArea { anchors.fill: parent }

    Rectangle {
        anchors.centerIn: parent
        width: 420
        height: column.implicitHeight + 48
        radius: 16
        color: Theme.secondaryColor

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 12

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "بروزرسانی اپلیکیشن"
                color: "white"
                font.family: "dana"
                font.pixelSize: 18
                font.bold: true
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: "نسخه جدید اپلیکیشن آماده است."
                      + (overlay.versionName.trim() !== "" ? "\nنسخه: " + overlay.versionName : "")
                color: Qt.rgba(1, 1, 1, 0.8)
                font.family: "dana"
                font.pixelSize: 14
            }
            Text {
                visible: overlay.forced
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "این بروز رسانی اجباری‌ست."
                color: Theme.failedColor
                font.family: "dana"
                font.pixelSize: 13
            }
            Row {
                id: actions
                width: parent.width
                spacing: 12
                Button {
                    width: overlay.forced ? actions.width : (actions.width - actions.spacing) / 2
                    text: "بروزرسانی"
                    font.family: "dana"
                    onClicked: overlay.updateRequested()
                }
                Button {
                    visible: !overlay.forced
                    width: (actions.width - actions.spacing) / 2
                    text: "بی خیالش!"
                    font.family: "dana"
                    onClicked: overlay.laterRequested()
                }
            }
        }
    }
}
