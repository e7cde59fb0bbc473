import QtQuick
import Velmora

// The first page of every run: logo, progress and version while the start-up calls run;
// the offline dialog when one fails; the update offer when a newer build exists.
Rectangle {
    id: page
    objectName: "splashScreen"
    property var routeEntry
    property SplashBloc controller
    property bool showUpdateOverlay: false
    property bool updateDismissed: false
    readonly property var splash: controller ? controller.state : null
    color: "black"

    function goMain() {
        Router.go("/main")
    }

    function react() {
        if (!controller)
            return
        switch (controller.pageAction(showUpdateOverlay || updateDismissed)) {
        case SplashActions.GoMain:
            goMain()
            break
        case SplashActions.ShowUpdate:
            showUpdateOverlay = true
            break
        case SplashActions.HideUpdate:
            showUpdateOverlay = false
            break
        case SplashActions.ShowUpdateError:
            controller.resetAppUpdateDownload()
            break
        default:
            break
        }
    }

    Connections {
        target: page.controller
        function onStateChanged() { page.react() }
    }

    Image {
        id: logo
        objectName: "splashLogo"
        anchors.centerIn: parent
        width: Math.min(360, parent.width)
        height: Math.min(360, parent.height)
        fillMode: Image.PreserveAspectFit
        source: "qrc:/qt/qml/Velmora/assets/img/logo_dark.svg"
        sourceSize: Qt.size(360, 360)
    }

    LoadingWidget {
        objectName: "splashLoading"
        visible: page.splash !== null && page.splash.loading
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: versionText.top
        anchors.bottomMargin: 48
    }

    Text {
        id: versionText
        objectName: "splashVersion"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        text: AppInfo.versionText
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyLarge
        textFormat: Text.PlainText
    }

    SplashOfflineDialog {
        objectName: "splashOfflineDialog"
        anchors.fill: parent
        visible: page.splash !== null && page.splash.isError
    }

    SplashUpdateOverlay {
        anchors.fill: parent
        visible: page.showUpdateOverlay && page.splash !== null && page.splash.isSuccess
        forced: page.splash !== null && page.splash.forceUpdate
        versionName: page.splash !== null ? page.splash.versionName : ""
        onUpdateRequested: page.controller.startAppUpdateDownload()
        onLaterRequested: {
            if (forced)
                return
            page.updateDismissed = true
            page.showUpdateOverlay = false
            page.controller.resetAppUpdateDownload()
            page.goMain()
        }
    }

    // The start-up calls go out after the page's first frame.
    Component.onCompleted: Qt.callLater(function() {
        if (page.controller && page.splash.isInitial)
            page.controller.getStartupData()
        else
            page.react()
    })
}
