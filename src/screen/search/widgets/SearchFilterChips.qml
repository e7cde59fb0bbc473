import QtQuick
import QtQuick.Controls
import Velmora

// The removable chips of the page filters, wrapping in lines from the start (the right).
// A click anywhere on a chip removes its filter.
Flow {
    id: chips
    objectName: "searchFilterChips"

    property var filters: SearchRules.defaultFilters()
    signal removed(int key)

    readonly property var entries: SearchRules.chips(filters, TempDb.genres, TempDb.countries, TempDb.languages)

    spacing: 8
    visible: entries.length > 0

    Repeater {
        model: chips.entries

        // _SearchFilterChip
        AbstractButton {
            id: chip
            objectName: "searchFilterChip"
            required property var modelData
            readonly property string label: modelData.label
            focusPolicy: Qt.NoFocus
            leftPadding: 10
            rightPadding: 14
            topPadding: 6
            bottomPadding: 6
            onClicked: chips.removed(chip.modelData.key)

            HoverHandler { cursorShape: Qt.PointingHandCursor }

            background: Rectangle {
                radius: height / 2
                color: chip.hovered ? Theme.fill12Color : Theme.fill07Color
                border.width: 1
                border.color: Theme.line10Color
            }

            contentItem: Row {
                spacing: 6

                SvgIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14
                    source: "qrc:/qt/qml/Velmora/assets/img/close.svg"
                    color: Theme.text70Color
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.label
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.label
                }
            }
        }
    }
}
