import QtQuick
import QtQuick.Controls
import Velmora

// The frame of the shell routes: the shell's own pages on the page background.
Rectangle {
    id: shell
    objectName: "shellFrame"
    property var routeEntry
    property Navigator shellNavigator
    color: Theme.desktopBgColor

    StackView {
        id: shellStack
        objectName: "shellNavigator"
        anchors.fill: parent
    }

    NavigatorDriver {
        navigator: shell.shellNavigator
        view: shellStack
    }
}
