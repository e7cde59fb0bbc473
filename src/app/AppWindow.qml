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

    // The application view is built in slices between frames (Qt Quick Controls and the
    // pages compile after the first frame too); the loading page stays until it is whole.
    Loader {
        id: app
        objectName: "appPage"
        anchors.fill: parent
        asynchronous: true
        active: window.bootstrap.state === Bootstrap.Ready
        source: active ? "VelmoraApp.qml" : ""
        visible: status === Loader.Ready
    }

    Loader {
        id: page
        objectName: "bootstrapPage"
        anchors.fill: parent
        active: !app.visible
        sourceComponent: window.bootstrap.state === Bootstrap.Failed ? errorView : loadingView
    }

    Component { id: loadingView; LoadingPage {} }
    Component { id: errorView; ErrorPage { text: window.bootstrap.errorPageText } }
}
