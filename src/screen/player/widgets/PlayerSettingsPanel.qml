import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The side panel of speed and subtitle look. It keeps nothing: the page hands it the six
// values and applies every report at once.
Item {
    id: root
    objectName: "playerSettingsPanel"
    property int subTextColor: 0
    property int subBgColor: 2
    property int subFont: 1
    property int subSize: 30
    property int subMargin: 69
    property int speedIndex: 1
    // What lies under the panel, blurred behind its surface; none shows the surface alone.
    property Item backdrop: null

    signal subTextColorChosen(int index)
    signal subBgColorChosen(int index)
    signal subFontChosen(int index)
    signal subSizeMoved(int size)
    signal subMarginMoved(int margin)
    signal speedChosen(int index, real rate)
    signal reset()
    signal close()

    readonly property var _rates: [0.75, 1.0, 1.25, 1.5, 2.0]

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    // Taps outside the controls stop here.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }

    // Square on the window's edge, round by 28 px on the other: the blur's right corners
    // lie past that edge.
    Loader {
        objectName: "panelBlur"
        width: parent.width + 28
        height: parent.height
        active: root.backdrop !== null && root.visible && GraphicsInfo.api !== GraphicsInfo.Software
        sourceComponent: PosterBlur {
            source: root.backdrop
            sourceRect: Qt.rect(root.x, root.y, root.width + 28, root.height)
            amount: 0.8
            radius: 28
        }
    }
    // One layer, round by 28 px on the left; its right corners lie past the window's edge
    // and are cut off, so the edge stays square.
    Item {
        anchors.fill: parent
        clip: true
        Rectangle {
            width: parent.width + 28
            height: parent.height
            color: "#CC131321"
            radius: 28
        }
    }

    component CircleIconButton: Item {
        id: circle
        property string asset
        signal clicked()
        implicitWidth: 40
        implicitHeight: 40
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: circleArea.containsMouse ? Theme.fill16Color : Theme.fill08Color
        }
        SvgIcon {
            anchors.centerIn: parent
            width: 20
            height: 20
            source: "qrc:/qt/qml/Velmora/assets/img/player/" + circle.asset + ".svg"
        }
        MouseArea {
            id: circleArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: circle.clicked()
        }
    }

    component Chip: Rectangle {
        id: chip
        property string label
        property bool selected: false
        signal clicked()
        objectName: "settingsChip"
        implicitWidth: chipText.implicitWidth + 28
        implicitHeight: 36
        radius: 18
        color: selected ? Theme.blueColor : "transparent"
        border.width: selected ? 0 : 1
        border.color: Theme.line20Color
        Text {
            id: chipText
            anchors.centerIn: parent
            // A track's own name beside its Persian language ("English SDH - انگلیسی").
            text: Bidi.line(chip.label)
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
            font.weight: chip.selected ? Font.DemiBold : Font.Normal
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: chip.clicked()
        }
    }

    component SectionFrame: ColumnLayout {
        id: frame
        property string icon
        property string title
        property string badge: ""
        property bool last: false
        default property alias content: holder.data
        spacing: 12
        Layout.fillWidth: true
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.fill08Color }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            SvgIcon {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                source: "qrc:/qt/qml/Velmora/assets/img/player/" + frame.icon + ".svg"
            }
            Text {
                Layout.fillWidth: true
                text: frame.title
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.labelLarge
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignLeft
            }
            Rectangle {
                objectName: "sliderBadge"
                visible: frame.badge.length > 0
                implicitWidth: badgeText.implicitWidth + 16
                implicitHeight: 24
                radius: 12
                color: Theme.blueColor
                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: frame.badge
                    color: "black"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.label
                    font.bold: true
                }
            }
        }
        Item {
            id: holder
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
            Layout.bottomMargin: frame.last ? 0 : 8
        }
    }

    component ChipsSection: SectionFrame {
        id: chips
        property var labels: []
        property int selectedIndex: -1
        signal chosen(int index)
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: chips.labels
                Chip {
                    required property int index
                    required property string modelData
                    label: modelData
                    selected: index === chips.selectedIndex
                    onClicked: chips.chosen(index)
                }
            }
        }
    }

    component SliderSection: SectionFrame {
        id: sliderSection
        property int value: 0
        property real from: 0
        property real to: 100
        signal moved(int value)
        badge: String(value)
        Slider {
            id: slider
            objectName: "settingsSlider"
            width: parent.width
            from: sliderSection.from
            to: sliderSection.to
            value: Math.max(sliderSection.from, Math.min(sliderSection.value, sliderSection.to))
            stepSize: 0
            live: true
            focusPolicy: Qt.NoFocus
            onMoved: sliderSection.moved(Math.round(slider.value))
            background: Item {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 3
                Rectangle { anchors.fill: parent; radius: 1.5; color: Theme.fill12Color }
                // From the minimum's end (the right one when mirrored) to the thumb's centre.
                Rectangle {
                    objectName: "sliderActiveTrack"
                    readonly property real thumbCentre: slider.visualPosition * (parent.width - 14) + 7
                    x: slider.mirrored ? thumbCentre : 0
                    width: slider.mirrored ? parent.width - thumbCentre : thumbCentre
                    height: parent.height
                    radius: 1.5
                    color: Theme.blueColor
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 14
                height: 14
                radius: 7
                color: Theme.blueColor
            }
        }
    }

    ScrollView {
        anchors.fill: parent
        anchors.margins: 32
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: parent.width
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                SvgIcon {
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                    source: "qrc:/qt/qml/Velmora/assets/img/player/player_settings_outline.svg"
                }
                Text {
                    Layout.fillWidth: true
                    text: "تنظیمات"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subtitleLarge
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignLeft
                }
                CircleIconButton {
                    objectName: "settingsClose"
                    asset: "player_panel_close"
                    onClicked: root.close()
                }
            }

            ChipsSection {
                objectName: "speedSection"
                icon: "player_speed"
                title: "سرعت پخش"
                labels: ["0.75x", "1.0x", "1.25x", "1.5x", "2.0x"]
                selectedIndex: root.speedIndex
                onChosen: index => root.speedChosen(index, root._rates[index])
            }
            ChipsSection {
                objectName: "bgSection"
                icon: "player_palette"
                title: "رنگ پس زمینه زیرنویس"
                labels: ["مشکی", "تیره کمرنگ", "بی‌رنگ"]
                selectedIndex: root.subBgColor
                onChosen: index => root.subBgColorChosen(index)
            }
            ChipsSection {
                objectName: "colorSection"
                icon: "player_palette"
                title: "رنگ زیرنویس"
                labels: ["سفید", "زرد", "آبی"]
                selectedIndex: root.subTextColor
                onChosen: index => root.subTextColorChosen(index)
            }
            ChipsSection {
                objectName: "fontSection"
                icon: "player_text_size"
                title: "فونت"
                labels: ["ایرانسنس", "وزیر متن", "دانا"]
                selectedIndex: root.subFont
                onChosen: index => root.subFontChosen(index)
            }
            SliderSection {
                objectName: "sizeSection"
                icon: "player_text_size"
                title: "اندازه متن"
                from: 10
                to: 72
                value: root.subSize
                onMoved: v => root.subSizeMoved(v)
            }
            SliderSection {
                objectName: "marginSection"
                icon: "player_text_size"
                title: "فاصله زیرنویس از پائین"
                from: 4
                to: 150
                value: root.subMargin
                last: true
                onMoved: v => root.subMarginMoved(v)
            }

            Rectangle {
                objectName: "settingsReset"
                Layout.fillWidth: true
                Layout.topMargin: -8
                implicitHeight: 44
                radius: 12
                color: resetArea.containsMouse ? Theme.fill14Color : Theme.fill08Color
                Text {
                    anchors.centerIn: parent
                    text: "بازنشانی تنظیمات"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelLarge
                    font.weight: Font.Medium
                }
                MouseArea {
                    id: resetArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.reset()
                }
            }
        }
    }
}
