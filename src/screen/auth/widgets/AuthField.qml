import QtQuick
import QtQuick.Controls
import Velmora

// A filled, rounded 46 px text field of the sign-in forms; hidden text shows as dots, the
// border turns blue while focused, and an optional button sits at its end.
VelmoraTextField {
    id: field
    property bool hidden: false
    property bool showEyeButton: false
    signal eyeClicked()

    implicitHeight: 46
    echoMode: hidden ? TextInput.Password : TextInput.Normal
    passwordCharacter: "•"
    color: "white"
    placeholderTextColor: Theme.text40Color
    selectionColor: Theme.blueColor
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodyMedium
    // The button's side follows the layout direction, so the text keeps clear of it there.
    // Read from the mirroring, not from the button's place: that follows the width, which
    // follows the paddings while the field has no width of its own.
    readonly property bool eyeAtLeft: eye.LayoutMirroring.enabled
    leftPadding: 14 + (eye.visible && eyeAtLeft ? eye.width + 4 : 0)
    rightPadding: 14 + (eye.visible && !eyeAtLeft ? eye.width + 4 : 0)
    verticalAlignment: TextInput.AlignVCenter

    background: Rectangle {
        radius: 12
        color: Theme.fill06Color
        border.width: 1
        border.color: field.activeFocus ? Theme.blueColor : Theme.line10Color
        Behavior on border.color { ColorAnimation { duration: 150 } }
    }

    AbstractButton {
        id: eye
        objectName: "eyeButton"
        visible: field.showEyeButton
        width: 34
        height: 34
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: 8
        focusPolicy: Qt.NoFocus
        onClicked: field.eyeClicked()
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: SvgIcon {
            source: field.hidden ? "qrc:/qt/qml/Velmora/assets/img/eye.svg"
                                 : "qrc:/qt/qml/Velmora/assets/img/eye_off.svg"
            color: Theme.text60Color
        }
    }
}
