import QtQuick
import QtQuick.Controls
import Velmora

// The application view: right to left, fixed text scale (every size is in pixels), an
// overlay for panels, and the page frame the routed pages sit on.
Item {
    id: app
    objectName: "velmoraApp"
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Rectangle {
        id: frame
        objectName: "pageFrame"
        anchors.fill: parent
        color: Theme.backgroundColor

        StackView {
            id: rootNavigator
            objectName: "rootNavigator"
            anchors.fill: parent
        }

        NavigatorDriver {
            navigator: Router.root
            view: rootNavigator
        }
    }

    // The application's snackbar messenger, over every page.
    SnackbarHost {}

    // Escape and back close the topmost popup only.
    PopupEscape {}
}
