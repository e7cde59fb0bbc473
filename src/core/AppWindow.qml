import QtQuick
import QtQuick.Window
import Velmora

// The one window: loading page, then the application view or the error page.
Window {
    id: window
    required property Bootstrap bootstrap

    width: 1280
    height: 720
    visible: false
    title: "Velmora"
    color: Theme.windowColor

    Loader {
        id: page
        objectName: "bootstrapPage"
        anchors.fill: parent
        sourceComponent: window.bootstrap.state === Bootstrap.Ready ? appView
                       : window.bootstrap.state === Bootstrap.Failed ? errorView : loadingView
    }

    Component { id: loadingView; LoadingPage {} }
    Component { id: errorView; ErrorPage { text: window.bootstrap.errorPageText } }
    // Loaded by address, so Qt Quick Controls and the pages compile after the first frame.
    Component { id: appView; Loader { source: "VelmoraApp.qml" } }
}
