import QtQuick

// A routed page that reads its controller's state and sends it one event.
Rectangle {
    objectName: "countedPage"
    property var routeEntry
    property QtObject controller
    property string location
    color: "black"

    Text {
        objectName: "stateLabel"
        text: controller ? controller.state.label : ""
        color: "white"
    }

    Component.onCompleted: if (controller) controller.bump()
}
