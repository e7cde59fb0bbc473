import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The sign-out question. "خیر", a tap outside and Escape answer no; "بله" answers yes.
Popup {
    id: dialog
    signal answered(bool yes)
    property bool _yes: false

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    padding: 24

    Overlay.modal: Rectangle { color: Theme.shade54Color }

    onAboutToShow: _yes = false
    onClosed: answered(_yes)

    function _answer(yes) {
        dialog._yes = yes
        dialog.close()
    }

    background: Rectangle {
        color: Theme.dialogColor
        radius: 8
    }

    // Popups live in the window's overlay, outside the application view's mirroring.
    contentItem: ColumnLayout {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 32

        Text {
            objectName: "logoutQuestion"
            Layout.preferredWidth: 340
            text: "آیا می\u200cخواهید از حساب کاربری خود خارج شوید؟"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyLarge + 2
            font.weight: Font.DemiBold
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            AbstractButton {
                id: no
                objectName: "logoutNo"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 40
                focusPolicy: Qt.NoFocus
                text: "خیر"
                onClicked: dialog._answer(false)

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 8
                    color: Theme.blueColor
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: "white"
                        opacity: no.pressed ? 0.16 : no.hovered ? 0.08 : 0
                    }
                }
                contentItem: Text {
                    text: no.text
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyLarge
                    font.weight: Font.DemiBold
                }
            }

            AbstractButton {
                id: yes
                objectName: "logoutYes"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 40
                focusPolicy: Qt.NoFocus
                text: "بله"
                onClicked: dialog._answer(true)

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 8
                    color: yes.hovered ? Qt.rgba(Theme.redColor.r, Theme.redColor.g, Theme.redColor.b, 0.08) : "transparent"
                }
                contentItem: Text {
                    text: yes.text
                    color: Theme.redColor
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyLarge
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
