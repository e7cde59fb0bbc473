import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The device-limit dialog: one row per signed-in device, and the sign-out-everywhere button.
// A choice closes the dialog first, then reports the row's index (-1 for every device) to
// `choice` and through chosen(); a tap outside closes it with no report.
Popup {
    id: dialog
    objectName: "devicesAlert"
    // Each row: { name, icon } (the icon asset chosen from the device's type and name).
    property var devices: []
    property QtObject choice: null
    signal chosen(int index)

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    leftPadding: 28
    rightPadding: 28
    topPadding: 28
    bottomPadding: 24

    Overlay.modal: Rectangle { color: Theme.shade54Color }

    function _choose(index) {
        dialog.close()
        dialog.chosen(index)
        if (dialog.choice)
            dialog.choice.choose(index)
    }

    background: Rectangle {
        color: Theme.devicesDialogColor
        radius: 16
    }

    // Popups live in the window's overlay, outside the application view's mirroring.
    contentItem: ColumnLayout {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 0

        Text {
            objectName: "devicesAlertTitle"
            Layout.preferredWidth: 380
            text: "سقف مجاز استفاده"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleLarge
            font.weight: Font.Bold
        }

        Text {
            objectName: "devicesAlertMessage"
            Layout.topMargin: 12
            Layout.preferredWidth: 380
            text: "برای ورود به حساب کاربری خود باید از یکی از دستگاه های زیر خارج شوید"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Qt.rgba(1, 1, 1, 0.9)
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
            font.weight: Font.Normal
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.round(Theme.bodyMedium * 1.6)
        }

        Rectangle {
            Layout.topMargin: 20
            Layout.bottomMargin: 8
            Layout.preferredWidth: 380
            Layout.preferredHeight: 1
            color: Theme.fill18Color
        }

        ListView {
            id: list
            objectName: "devicesAlertList"
            Layout.preferredWidth: 380
            Layout.preferredHeight: Math.min(contentHeight, 280)
            interactive: contentHeight > 280
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: dialog.devices

            // Along the left edge, away from the names.
            ScrollMark {
                parent: list
                flickable: list
                x: 0
            }

            delegate: AbstractButton {
                id: tile
                objectName: "deviceListTile"
                required property int index
                required property var modelData
                width: ListView.view.width
                focusPolicy: Qt.NoFocus
                leftPadding: 4
                rightPadding: 4
                topPadding: 14
                bottomPadding: 14
                onClicked: dialog._choose(index)

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 8
                    color: tile.hovered ? Theme.fill06Color : "transparent"
                }

                contentItem: Item {
                    implicitHeight: Math.max(22, label.implicitHeight)

                    // Name then icon, left to right, at the right edge.
                    Row {
                        LayoutMirroring.enabled: false
                        LayoutMirroring.childrenInherit: true
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10

                        Text {
                            id: label
                            objectName: "deviceName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, 260)
                            text: tile.modelData.name !== "" ? tile.modelData.name : "دستگاه"
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodyLarge
                            font.weight: Font.Medium
                        }

                        SvgIcon {
                            objectName: "deviceIcon"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 22
                            height: 22
                            source: tile.modelData.icon
                            color: "white"
                        }
                    }
                }
            }
        }

        AbstractButton {
            id: allButton
            objectName: "devicesAlertAll"
            Layout.topMargin: 16
            Layout.alignment: Qt.AlignHCenter
            focusPolicy: Qt.NoFocus
            leftPadding: 12
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            onClicked: dialog._choose(-1)

            HoverHandler { cursorShape: Qt.PointingHandCursor }

            background: Rectangle {
                radius: 8
                color: allButton.hovered ? Qt.rgba(Theme.failedColor.r, Theme.failedColor.g, Theme.failedColor.b, 0.08)
                                         : "transparent"
            }

            contentItem: Text {
                text: "خارج شوید از همه دستگاه ها"
                horizontalAlignment: Text.AlignHCenter
                color: Theme.failedColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyLarge
                font.weight: Font.DemiBold
            }
        }
    }
}
