import QtQuick
import Velmora

// The profile page's single-line input.
VelmoraTextField {
    placeholderTextColor: Qt.rgba(1, 1, 1, 0.4)
    background: Rectangle { radius: 10; color: Qt.rgba(1, 1, 1, 0.06); border.width: 1; border.color: Qt.rgba(1, 1, 1, 0.1) }
}
