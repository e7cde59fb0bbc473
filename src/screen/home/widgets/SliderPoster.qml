import QtQuick
import Velmora

// The slide's poster: rounded by its width, darkened towards the bottom, with a faint border.
Item {
    id: poster
    property string source
    readonly property real radius: Math.max(16, Math.min(32, width / 308 * 32))

    RoundedClip {
        anchors.fill: parent
        radius: poster.radius

        Rectangle {
            anchors.fill: parent
            color: Theme.desktopBgColor
        }
        Image {
            anchors.fill: parent
            source: poster.source
            visible: status === Image.Ready
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            sourceSize: Qt.size(Math.ceil(poster.width * 2), Math.ceil(poster.height * 2))
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.6; color: Qt.rgba(0, 0, 0, 0.08) }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.45) }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: poster.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.09)
    }
}
