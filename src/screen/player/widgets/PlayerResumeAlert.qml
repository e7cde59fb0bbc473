import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// Whether a title watched before continues where it stopped. "پخش از ادامه" answers true;
// "پخش از ابتدا" and a tap outside answer false. Escape only puts the question aside:
// keptAside, and the stored position stays for the next time.
Popup {
    id: dialog
    objectName: "playerResumeAlert"
    signal answered(bool resume)
    signal keptAside()
    property bool _resume: false
    property bool _aside: false

    modal: true
    dim: true
    // Takes the keys while open, so Escape reaches it and not the page.
    focus: true
    // Escape reaches its own handler, past the window's filter for popups.
    readonly property bool handlesEscape: true
    closePolicy: Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    padding: 24

    Overlay.modal: Rectangle { color: Theme.shade54Color }

    onAboutToShow: {
        _resume = false
        _aside = false
    }
    onClosed: {
        if (_aside)
            keptAside()
        else
            answered(_resume)
    }

    function putAside() {
        dialog._aside = true
        dialog.close()
    }

    function _answer(resume) {
        dialog._resume = resume
        dialog.close()
    }

    background: Rectangle {
        color: "#2b2b2b"
        radius: 8
    }

    // Popups live in the window's overlay, outside the application view's mirroring.
    contentItem: ColumnLayout {
        focus: true
        Keys.onEscapePressed: dialog.putAside()
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 24

        Text {
            objectName: "resumeQuestion"
            Layout.preferredWidth: 360
            text: "قبلا در حال تماشای این ویدئو بوده اید. آیا ادامه می دهید؟"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyLarge
            font.weight: Font.DemiBold
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            AbstractButton {
                id: resume
                objectName: "resumeContinue"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 40
                focusPolicy: Qt.NoFocus
                text: "پخش از ادامه"
                onClicked: dialog._answer(true)

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 8
                    color: Theme.blueColor
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: "white"
                        opacity: resume.pressed ? 0.16 : resume.hovered ? 0.08 : 0
                    }
                }
                contentItem: Text {
                    text: resume.text
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyLarge
                    font.weight: Font.DemiBold
                }
            }

            AbstractButton {
                id: restart
                objectName: "resumeRestart"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 40
                focusPolicy: Qt.NoFocus
                text: "پخش از ابتدا"
                onClicked: dialog._answer(false)

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: 8
                    color: restart.hovered ? Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.08)
                                           : "transparent"
                }
                contentItem: Text {
                    text: restart.text
                    color: Theme.blueColor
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
