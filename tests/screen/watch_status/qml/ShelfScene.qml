import QtQuick
import Velmora

// A page that asks the shelf question, as the collection pages do.
Item {
    id: scene
    width: 1000
    height: 700
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    property var answers: []
    property Item page: pageItem

    function ask(message) {
        Widgets.confirm(scene.page, ShelfDelete.ask(message)).then(function (yes) {
            scene.answers = scene.answers.concat([yes])
        })
    }

    function closePage() {
        pageItem.destroy()
    }

    Rectangle { anchors.fill: parent; color: Theme.desktopBgColor }

    Item {
        id: pageItem
        anchors.fill: parent
        Text { x: 40; y: 40; text: "صفحه"; color: "white"; font.pixelSize: 40 }
    }
}
