import QtQuick
import QtQuick.Controls
import Velmora

// Shown over the splash page when a start-up call failed. There is no retry: it leads to
// support or to the downloads, and goes away only with the page.
Rectangle {
    id: dialog
    color: Theme.shade55Color

    MouseArea { anchors.fill: parent } // nothing below takes a click

    Rectangle {
        id: card
        objectName: "offlineCard"
        anchors.centerIn: parent
        // Narrower in a narrow window, with a margin at each side, as the update card.
        width: Math.min(420, dialog.width - 32)
        height: content.implicitHeight + 56
        radius: 16
        color: "#1A1A1A"

        Column {
            id: content
            anchors.centerIn: parent
            width: parent.width - 56
            spacing: 14

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/qt/qml/Velmora/assets/img/download/ic_cloud_offline.svg"
                sourceSize: Qt.size(72, 72)
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "شما آفلاین هستید!"
                color: "white"
                font.family: "dana"
                font.pixelSize: Theme.titleSmall
                font.bold: true
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "می‌توانید محتوای از قبل دانلود شده را تماشا\nیا برای رفع مشکل با پشتیبانی در ارتباط باشید!"
                color: Theme.text60Color
                font.family: "vazir"
                font.pixelSize: Theme.labelLarge
                lineHeight: 1.4
            }
            Row {
                id: buttons
                width: parent.width
                spacing: 12
                topPadding: 6

                Button {
                    FocusMark {}
                    id: supportButton
                    objectName: "offlineSupportButton"
                    width: (buttons.width - buttons.spacing) / 2
                    height: 44
                    text: "ارتباط با پشتیبانی"
                    font.family: "dana"
                    font.pixelSize: Theme.bodyMedium
                    onClicked: AppInfo.openSupportLink()
                    contentItem: Text {
                        text: supportButton.text
                        font: supportButton.font
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: 10
                        color: Qt.rgba(1, 1, 1, supportButton.hovered ? 0.10 : 0.05)
                        border.width: 1
                        border.color: Theme.line35Color
                    }
                }
                Button {
                    FocusMark {}
                    id: downloadsButton
                    objectName: "offlineDownloadsButton"
                    width: (buttons.width - buttons.spacing) / 2
                    height: 44
                    text: "دانلود ها"
                    font.family: "dana"
                    font.pixelSize: Theme.bodyMedium
                    onClicked: Router.go("/download-manager")
                    contentItem: Text {
                        text: downloadsButton.text
                        font: downloadsButton.font
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: 10
                        color: downloadsButton.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor
                    }
                }
            }
        }
    }
}
