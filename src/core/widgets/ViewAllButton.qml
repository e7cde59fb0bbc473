import QtQuick
import QtQuick.Controls
import Velmora

// "مشاهده همه" with its arrow, laid out left to right in any direction. A tap: clicked().
AbstractButton {
    id: control
    objectName: "viewAllButton"
    padding: 0
    focusPolicy: Qt.TabFocus
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    HoverHandler { cursorShape: Qt.PointingHandCursor }
    FocusMark {}

    contentItem: Item {
        Row {
            id: row
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            opacity: control.pressed ? 0.7 : 1.0

            SvgIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                source: "qrc:/qt/qml/Velmora/assets/img/arrow_left.svg"
                color: Theme.desktopInkColor
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "مشاهده همه"
                color: Theme.desktopInkColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
                font.weight: Font.Normal
                font.letterSpacing: -0.18
            }
        }
    }
}
