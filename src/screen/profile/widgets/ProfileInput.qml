import QtQuick
import Velmora

// The profile page's single-line input.
VelmoraTextField {
    placeholderTextColor: Theme.text40Color
    background: Rectangle { radius: 10; color: Theme.fill06Color; border.width: 1; border.color: Theme.line10Color }
}
