import QtQuick

// A page that shows nothing of its own: the frame below stays visible.
Item {
    objectName: "blankPage"
    property var routeEntry
}
