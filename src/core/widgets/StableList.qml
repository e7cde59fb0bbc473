import QtQuick

// A list read from a controller's state, kept as it is while the state changes elsewhere:
// each read of the state gives a new list, and a view whose model is set again makes every
// row again (and reloads its pictures). `value` changes only when the content does.
QtObject {
    property var source: []
    property var value: []

    onSourceChanged: {
        const next = source || []
        if (JSON.stringify(next) !== JSON.stringify(value))
            value = next
    }
}
