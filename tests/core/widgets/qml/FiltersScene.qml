import QtQuick
import Velmora

// The filter bar in a right-to-left window, with room below for its menus.
Item {
    id: scene
    width: 900
    height: 700
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Rectangle { anchors.fill: parent; color: Theme.desktopBgColor }

    Filters {
        objectName: "bar"
        x: 20
        y: 20
        width: 860
    }
}
