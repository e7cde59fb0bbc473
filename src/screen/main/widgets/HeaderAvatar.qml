import QtQuick
import Velmora

// The user's circle: a diagonal gradient with a soft blue ring, and the avatar image, or the
// first letter of the name while the image loads, when it fails, or when there is none. Reads
// the name and the address once, when made.
Item {
    id: avatar
    objectName: "headerAvatar"
    property real d: 32
    property string _name
    property string _address

    implicitWidth: d
    implicitHeight: d

    readonly property string initial: _name !== "" ? Widgets.firstGrapheme(_name) : "و"

    Component.onCompleted: {
        _name = TempDb.username
        _address = TempDb.avatar
    }

    // The glow: blue at 24 %, spreading 2 px around the circle.
    Rectangle {
        anchors.centerIn: parent
        width: avatar.d + 4
        height: avatar.d + 4
        radius: width / 2
        color: Theme.blue24Color
    }

    GradientCircle {
        anchors.fill: parent
    }

    Text {
        objectName: "avatarInitial"
        anchors.centerIn: parent
        visible: image.status !== Image.Ready
        text: avatar.initial
        textFormat: Text.PlainText
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Math.max(1, Math.round(avatar.d * 0.4))
        font.weight: Font.ExtraBold
    }

    RoundedClip {
        anchors.fill: parent
        radius: avatar.d / 2
        visible: image.status === Image.Ready

        Image {
            id: image
            objectName: "avatarImage"
            anchors.fill: parent
            source: avatar._address
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            sourceSize: Qt.size(avatar.d * 2, avatar.d * 2)
        }
    }
}
