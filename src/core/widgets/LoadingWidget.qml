import QtQuick
import Velmora

// The shared loading indicator: a spinner in a white circle, optionally with a caption.
Column {
    id: root
    objectName: "loadingWidget"
    property bool showText: false
    spacing: 16

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 50
        height: 50
        radius: 25
        color: "white"

        // A painted arc turned by the render thread: the loading page is the first frame, and
        // a shape module with a multisampled layer would make it wait.
        SvgIcon {
            id: spinner
            objectName: "loadingSpinner"
            anchors.fill: parent
            anchors.margins: 10
            source: "qrc:/qt/qml/Velmora/assets/img/loading_arc.svg"
            color: Theme.blueColor

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: root.visible
            }
        }
    }

    Text {
        visible: root.showText
        anchors.horizontalCenter: parent.horizontalCenter
        text: "در حال دریافت اطلاعات"
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.heading
    }
}
