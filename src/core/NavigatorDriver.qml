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

    function show(entry, operation) {
        const item = view.push(entry.page, entry.initialProperties(), operation)
        navigator.adopt(entry, item)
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
        function onPushed(entry) { driver.show(entry) }
        function onPopped(entry) { driver.view.pop() }
        function onPoppedTo(entry) { driver.view.pop(entry.item) }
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
                show(entries[i], StackView.Immediate)
        }
    }
}
