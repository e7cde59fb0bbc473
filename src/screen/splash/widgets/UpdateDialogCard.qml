import QtQuick
import QtQuick.Layouts
import Velmora

// The frame both update dialogs share: a dark layer that swallows input, and a card with
// the refresh mark, the title and the version line. Each dialog adds its own rows.
Rectangle {
    id: frame
    property string versionName
    default property alias rows: extra.data
    color: "#CC0D0D0D"

    MouseArea { anchors.fill: parent; hoverEnabled: true } // nothing below takes input

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(420, frame.width - 32)
        height: column.implicitHeight + 48
        radius: 16
        color: Theme.secondaryColor

        ColumnLayout {
            id: column
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 12

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 56
                height: 56
                radius: 28
                color: Theme.blueColor
                Image {
                    anchors.centerIn: parent
                    source: "qrc:/qt/qml/Velmora/assets/img/refresh.svg"
                    sourceSize: Qt.size(28, 28)
                }
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "بروزرسانی اپلیکیشن"
                color: "white"
                font.family: "dana"
                font.pixelSize: Theme.subtitleLarge
                font.bold: true
            }
            MixedText {
                objectName: "updateVersionText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                value: "نسخه جدید اپلیکیشن آماده است."
                      + (frame.versionName.trim() !== "" ? "\nنسخه: " + frame.versionName : "")
                color: Theme.text80Color
                font.family: "dana"
                font.pixelSize: Theme.bodyMedium
            }
            ColumnLayout {
                id: extra
                Layout.fillWidth: true
                spacing: 12
            }
        }
    }
}
