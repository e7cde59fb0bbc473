import QtQuick
import QtQuick.Shapes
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
        color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.24)
    }

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: avatar.d; y2: avatar.d
                GradientStop { position: 0; color: Theme.desktopAccentDarkColor }
                GradientStop { position: 1; color: Theme.blueColor }
            }
            PathAngleArc {
                centerX: avatar.d / 2
                centerY: avatar.d / 2
                radiusX: avatar.d / 2
                radiusY: avatar.d / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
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
