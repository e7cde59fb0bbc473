import QtQuick
import QtQuick.Controls
import Velmora

// Mirrors one navigator of the router on a StackView. The view makes each page from its
// entry and hands the item back, so the entry (and its controller) lives as long as the page.
Item {
    id: driver
    property Navigator navigator
    property StackView view
    visible: false

    // Pages change at once and the new one fades in where it stands. A StackView transition
    // would drop every press on the page while it runs, and its eased slide looks still well
    // before it ends: a click right after a page opened was lost.
    function show(entry, fades) {
        const item = view.push(entry.page, entry.initialProperties(), StackView.Immediate)
        navigator.adopt(entry, item)
        if (fades)
            _fadeIn(item)
    }

    function _fadeIn(item) {
        if (!item)
            return
        fade.complete()
        fade.target = item
        fade.start()
    }

    NumberAnimation {
        id: fade
        property: "opacity"
        from: 0
        to: 1
        duration: 180
        easing.type: Easing.OutQuad
    }

    // A go starts the stack afresh (the splash's home, a sidebar page): it shows its page at
    // once instead of sliding it in, so the first home view is still when it is drawn.
    function showAlone(entry) {
        const item = view.depth > 0 ? view.replace(null, entry.page, entry.initialProperties(), StackView.Immediate)
                                    : view.push(entry.page, entry.initialProperties(), StackView.Immediate)
        navigator.adopt(entry, item)
    }

    Connections {
        target: driver.navigator
        function onPushed(entry) { driver.show(entry, true) }
        function onPopped(entry) { driver._fadeIn(driver.view.pop(StackView.Immediate) ? driver.view.currentItem : null) }
        function onPoppedTo(entry) { driver._fadeIn(driver.view.pop(entry.item, StackView.Immediate) ? driver.view.currentItem : null) }
        function onReplaced(entry) { driver.showAlone(entry) }
        function onCleared() { driver.view.clear() }
    }

    // Entries made before this view existed: the shell's first page comes with the shell.
    Component.onCompleted: {
        if (!navigator || !view)
            return
        const entries = navigator.entryObjects()
        for (let i = 0; i < entries.length; ++i) {
            if (!entries[i].item)
                show(entries[i], false)
        }
    }
}
