import QtQuick
import Velmora

// The profile page's faint card.
Rectangle {
    radius: 16
    color: Theme.fill04Color
    border.width: 1
    border.color: Theme.line07Color
}
