import QtQuick
import QtQuick.Layouts
import Velmora

// The muted caption above a field of the sign-in forms.
Text {
    Layout.bottomMargin: 6
    color: Theme.desktopMutedColor
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySmall
}
