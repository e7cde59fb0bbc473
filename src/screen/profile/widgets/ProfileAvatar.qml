import QtQuick
import Velmora

// The avatar: the local file when a path is set, else the service's picture, else the person icon.
Rectangle {
    id: avatar
    objectName: "profileAvatar"
    property string url
    property string localPath
    property int size: 120
    readonly property bool isLocal: localPath !== ""
    readonly property url source: isLocal ? ProfileRules.localFileUrl(localPath) : Widgets.safeUrl(url)
    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    gradient: Gradient {
        GradientStop { position: 0; color: Theme.desktopAccentDarkColor }
        GradientStop { position: 1; color: Theme.blueColor }
    }
    RoundedImage {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        radius: avatar.size / 2
        source: avatar.source
    }
    Shimmer {
        anchors.fill: parent
        radius: avatar.size / 2
        visible: picture.status === Image.Loading && !avatar.isLocal
    }
    SvgIcon {
        anchors.centerIn: parent
        width: 42
        height: 42
        visible: picture.status !== Image.Ready && (avatar.isLocal || picture.status !== Image.Loading)
        source: "qrc:/qt/qml/Velmora/assets/img/profile_person.svg"
    }
}
