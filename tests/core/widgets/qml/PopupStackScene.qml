import QtQuick
import QtQuick.Controls

// A page that takes Escape itself (as the player's page leaves on it), a bottom sheet over
// it that holds the focus, and a catcher of every tap that reaches the page.
Item {
    id: scene
    width: 1280
    height: 720
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    property int pageEscapes: 0
    property int pageTaps: 0
    property alias sheet: sheet

    Item {
        id: page
        objectName: "page"
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: scene.pageEscapes++
        TapHandler { onTapped: scene.pageTaps++ }
    }

    Popup {
        id: sheet
        objectName: "sheet"
        modal: true
        focus: true
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        x: 140
        y: 300
        width: 1000
        height: 400
        contentItem: TextField { objectName: "sheetField" }
    }
}
