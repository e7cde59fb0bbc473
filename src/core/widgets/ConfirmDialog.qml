import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// A yes/no question: the sentence, then the filled confirm button and the text button
// that cancels, side by side with equal widths. A choice reports 1 (confirm) or 0 (cancel)
// to `choice` after the dialog closed; a tap outside closes it with no report.
Popup {
    id: dialog
    objectName: "confirmDialog"
    property string message
    property string confirmLabel
    property string cancelLabel
    property QtObject choice: null

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    padding: 28

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.54) }

    function _choose(index) {
        dialog.close()
        if (dialog.choice)
            dialog.choice.choose(index)
    }

    background: Rectangle {
        color: Theme.dialogColor
        radius: 16
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 0

        Text {
            objectName: "confirmDialogMessage"
            Layout.preferredWidth: 360
            text: dialog.message
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyLarge
            font.weight: Font.DemiBold
        }

        RowLayout {
            Layout.topMargin: 32
            Layout.preferredWidth: 360
            spacing: 16

            Button {
                id: confirmButton
                objectName: "confirmDialogConfirm"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 44
                onClicked: dialog._choose(1)
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: 10
                    color: confirmButton.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor
                }
                contentItem: Text {
                    text: dialog.confirmLabel
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                    font.weight: Font.DemiBold
                }
            }

            Button {
                id: cancelButton
                objectName: "confirmDialogCancel"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 44
                flat: true
                onClicked: dialog._choose(0)
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: 10
                    color: cancelButton.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                }
                contentItem: Text {
                    text: dialog.cancelLabel
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                }
            }
        }
    }
}
