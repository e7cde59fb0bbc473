import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// A yes/no question: the sentence, then two buttons side by side with equal widths. Each
// button's look is its caller's role for it: "accent" (filled), "muted" or "danger" (red)
// text; the accent button comes first. A choice reports 1 (confirm) or 0 (cancel) to
// `choice` after the dialog closed; a tap outside or Escape closes it with no report.
Popup {
    id: dialog
    objectName: "confirmDialog"
    property string message
    property string confirmLabel
    property string cancelLabel
    property string confirmRole: "accent"
    property string cancelRole: "muted"
    property QtObject choice: null
    readonly property bool _cancelFirst: cancelRole === "accent" && confirmRole !== "accent"

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    padding: 28

    Overlay.modal: Rectangle { color: Theme.shade54Color }

    function _choose(index) {
        dialog.close()
        if (dialog.choice)
            dialog.choice.choose(index)
    }

    background: Rectangle {
        color: Theme.dialogColor
        radius: 8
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

            RoleButton {
                objectName: dialog._cancelFirst ? "confirmDialogCancel" : "confirmDialogConfirm"
                label: dialog._cancelFirst ? dialog.cancelLabel : dialog.confirmLabel
                role: dialog._cancelFirst ? dialog.cancelRole : dialog.confirmRole
                onClicked: dialog._choose(dialog._cancelFirst ? 0 : 1)
            }
            RoleButton {
                objectName: dialog._cancelFirst ? "confirmDialogConfirm" : "confirmDialogCancel"
                label: dialog._cancelFirst ? dialog.confirmLabel : dialog.cancelLabel
                role: dialog._cancelFirst ? dialog.confirmRole : dialog.cancelRole
                onClicked: dialog._choose(dialog._cancelFirst ? 1 : 0)
            }
        }
    }

    component RoleButton: AbstractButton {
        id: button
        property string label
        property string role
        readonly property bool filled: role === "accent"
        readonly property color ink: filled ? "white" : role === "danger" ? Theme.redColor : Theme.text70Color
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 44
        focusPolicy: Qt.TabFocus
        text: label
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        FocusMark {}
        background: Rectangle {
            radius: 8
            color: button.filled ? (button.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor)
                                 : button.hovered ? Qt.rgba(button.ink.r, button.ink.g, button.ink.b, 0.08) : "transparent"
        }
        contentItem: Text {
            text: button.label
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: button.ink
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
            font.weight: Font.DemiBold
        }
    }
}
