import QtQuick
import QtQuick.Controls
import Velmora

// The full-window player: the picture, the resume prompt, the position toast and the way
// back. Leaving always runs the last save first; the page pops itself afterwards.
Rectangle {
    id: page
    objectName: "playerScreen"
    property var routeEntry
    property PlayerScreenState controller
    color: "black"
    focus: true

    function leave() {
        if (page.controller)
            page.controller.requestLeave()
    }

    Component.onCompleted: {
        if (page.routeEntry)
            page.routeEntry.interceptPop = true
        if (page.controller)
            page.controller.start()
    }

    Binding {
        target: page.controller
        when: page.controller !== null
        property: "window"
        value: page.Window.window
    }

    Connections {
        target: page.routeEntry
        ignoreUnknownSignals: true
        function onPopRequested() { page.leave() }
    }

    Connections {
        target: page.controller
        function onLeaveFinished() { Router.completePop(page.routeEntry) }
        function onResumePromptRequested() { resumeAlert.open() }
    }

    Keys.onEscapePressed: {
        if (page.controller && page.controller.isFullScreen)
            page.controller.toggleFullScreenRequested()
        else
            page.leave()
    }
    Keys.onBackPressed: page.leave()

    // The picture needs the OpenGL scene graph.
    Loader {
        objectName: "videoLoader"
        anchors.fill: parent
        active: page.controller !== null && GraphicsInfo.api === GraphicsInfo.OpenGL
        sourceComponent: MpvVideoItem {
            objectName: "videoItem"
            player: page.controller.player
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
        onDoubleClicked: if (page.controller) page.controller.toggleFullScreenRequested()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: page.controller !== null && page.controller.player !== null && page.controller.player.buffering
        visible: running
    }

    // Its pop reaches this page as a pop request, which leaves through the last save.
    VelmoraBackButton {
        objectName: "playerBack"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
    }

    Text {
        objectName: "timeToast"
        anchors.top: parent.top
        anchors.topMargin: 72
        anchors.horizontalCenter: parent.horizontalCenter
        visible: text.length > 0
        text: page.controller ? page.controller.timeToast : ""
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 18
        font.weight: Font.DemiBold
        textFormat: Text.PlainText
    }

    PlayerResumeAlert {
        id: resumeAlert
        onAnswered: resume => { if (page.controller) page.controller.answerResume(resume) }
    }
}
