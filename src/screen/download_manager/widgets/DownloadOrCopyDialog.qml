import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// Download the file or copy its link. "دانلود" reports 0 and "کپی لینک" 1 to `choice`
// after the dialog closed; a tap outside, Escape or back closes it with no report.
Popup {
    id: dialog
    objectName: "downloadOrCopyDialog"
    property QtObject choice: null

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: 434
    padding: 28

    // The page behind blurred with sigma 7 under the veil.
    Overlay.modal: BlurredVeil {
        popup: dialog
        sigma: 7
        tint: "#BF131321"
    }

    function _choose(index) {
        dialog.close()
        if (dialog.choice)
            dialog.choice.choose(index)
    }

    background: Rectangle {
        color: Theme.dialogColor
        radius: 32
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 0

        Text {
            Layout.fillWidth: true
            text: "می\u200cخواهید این مورد را دانلود کنید یا لینک آن را کپی کنید؟"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyLarge
            font.weight: Font.DemiBold
        }

        RowLayout {
            Layout.topMargin: 28
            Layout.fillWidth: true
            spacing: 14

            component DialogButton: Button {
                id: button
                property color fill
                property string label
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 46
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                background: Rectangle {
                    radius: 14
                    color: button.hovered ? Qt.lighter(button.fill, 1.15) : button.fill
                }
                contentItem: Text {
                    text: button.label
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMedium
                    font.weight: Font.DemiBold
                }
            }

            DialogButton {
                objectName: "downloadOrCopyDownload"
                label: "دانلود"
                fill: Theme.blueColor
                onClicked: dialog._choose(0)
            }
            DialogButton {
                objectName: "downloadOrCopyCopy"
                label: "کپی لینک"
                fill: Qt.rgba(1, 1, 1, 0.08)
                onClicked: dialog._choose(1)
            }
        }
    }
}
