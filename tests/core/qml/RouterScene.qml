import QtQuick
import QtQuick.Controls
import Velmora

// The window's navigator of a test router on a StackView, as the application view has it.
Item {
    id: scene
    width: 640
    height: 400
    property QtObject router
    property var lastResult: "none"

    function pushAndRemember(path) {
        router.push(path).then(function (result) { scene.lastResult = result })
    }

    StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
    }

    NavigatorDriver {
        navigator: scene.router.root
        view: stack
    }
}
