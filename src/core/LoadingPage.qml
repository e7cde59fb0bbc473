import QtQuick
import Velmora

Rectangle {
    objectName: "loadingPage"
    color: Theme.windowColor

    LoadingWidget {
        anchors.centerIn: parent
    }
}
