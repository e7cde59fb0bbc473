import QtQuick
import Velmora

// The 24 px play icon: a ring with a triangle inside.
Item {
    implicitWidth: 24
    implicitHeight: 24

    SvgIcon {
        anchors.fill: parent
        source: "qrc:/qt/qml/Velmora/assets/img/play_circle_outer.svg"
    }
    SvgIcon {
        anchors.fill: parent
        source: "qrc:/qt/qml/Velmora/assets/img/play_circle_inner.svg"
    }
}
