import QtQuick
import QtQuick.Controls
import Velmora

// The application's snackbar messenger, placed once in the application view; it shows the
// service's current message, lets it leave after the standard time or on request, and then
// hands over to the next one.
Item {
    id: host
    objectName: "snackbarHost"
    // A line along the bottom edge that the snackbar rises from, not a layer over the whole
    // window: in the overlay such a layer lies over every dialog, and a modal dialog drops
    // the wheel (and any other event) that reaches it first, as input outside the dialog.
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    height: 0
    z: 1000
    // Over every open sheet and dialog too: the host moves into the window's overlay (and
    // keeps the right-to-left layout it leaves behind there).
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    readonly property Item _overlay: Overlay.overlay
    on_OverlayChanged: if (_overlay && parent !== _overlay) parent = _overlay

    property int shownId: 0
    readonly property bool showing: shownId !== 0

    function _present() {
        leave.stop()
        host.shownId = Snackbar.currentId
        if (host.shownId === 0)
            return
        message.text = Snackbar.currentText
        message.plain = Snackbar.currentPlain
        frame.opacity = 0
        enter.restart()
        timer.restart()
        if (Snackbar.hiding)
            host._leave()
    }

    function _leave() {
        if (host.shownId === 0 || leave.running)
            return
        timer.stop()
        enter.stop()
        leave.restart()
    }

    Connections {
        target: Snackbar
        function onCurrentChanged() {
            if (Snackbar.currentId !== host.shownId)
                host._present()
        }
        function onHidingChanged() {
            if (Snackbar.hiding)
                host._leave()
        }
    }

    Component.onCompleted: Snackbar.attachHost(host)
    Component.onDestruction: Snackbar.detachHost(host)

    Timer {
        id: timer
        interval: 4000
        onTriggered: Snackbar.hideCurrent()
    }

    NumberAnimation {
        id: enter
        target: frame
        property: "opacity"
        to: 1
        duration: 150
        easing.type: Easing.OutCubic
    }

    NumberAnimation {
        id: leave
        target: frame
        property: "opacity"
        to: 0
        duration: 150
        easing.type: Easing.InCubic
        onFinished: {
            const id = host.shownId
            host.shownId = 0
            Snackbar.finished(id)
        }
    }

    Item {
        id: frame
        objectName: "snackbarFrame"
        visible: host.showing
        opacity: 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: message.plain ? 0 : 12
        anchors.rightMargin: message.plain ? 0 : 12
        anchors.bottomMargin: message.plain ? 0 : 8
        height: message.plain ? plainBar.implicitHeight : styled.implicitHeight

        QtObject {
            id: message
            property string text
            property bool plain
        }

        VelmoraSnackbar {
            id: styled
            anchors.fill: parent
            visible: !message.plain
            message: message.text
        }

        // The plain snackbar: a bar along the bottom edge.
        Rectangle {
            id: plainBar
            objectName: "plainSnackbar"
            anchors.fill: parent
            visible: message.plain
            color: Theme.bgDarkColor
            implicitHeight: plainText.implicitHeight + 28

            Text {
                id: plainText
                objectName: "plainSnackbarText"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: message.text
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
            }
        }
    }
}
