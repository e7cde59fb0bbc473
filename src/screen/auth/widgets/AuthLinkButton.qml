import QtQuick
import QtQuick.Controls
import Velmora

// A small blue text that acts, greyed while disabled.
AbstractButton {
    id: textButton
    focusPolicy: Qt.NoFocus
    implicitHeight: 28
    HoverHandler { cursorShape: textButton.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
    contentItem: Text {
        text: textButton.text
        color: textButton.enabled ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.3)
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmall
    }
}
