import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The playback tab: a card of choice chips per stored setting, and the auto-play switch.
ColumnLayout {
    objectName: "profilePlaybackTab"
    property Item page: null
    spacing: 16
    GridLayout {
        Layout.fillWidth: true
        columns: width >= 800 ? 2 : 1
        columnSpacing: 16
        rowSpacing: 16
        Repeater {
            // setting: the ProfilePlaybackSetting, by number (QML reaches no lower-case
            // enum key); values: none for the cards whose chip index is the stored value.
            // The model holds no state, so a new state keeps the cards.
            model: [
                { title: "سرعت پخش", caption: "سرعت پیش\u200cفرض پخش فیلم و سریال", setting: 0,
                  chips: ["0.75x", "1.0x", "1.25x", "1.5x", "2.0x"], values: null },
                { title: "کیفیت پخش", caption: "کیفیت پیش\u200cفرض پخش فیلم و سریال", setting: 1,
                  chips: ["720", "1080", "480", "همه"], values: null },
                { title: "اندازه فونت زیرنویس", caption: "اندازه متن زیرنویس هنگام پخش فیلم و سریال", setting: 2,
                  chips: ["کوچک", "متوسط", "بزرگ"], values: [16, 22, 28] },
                { title: "فونت زیرنویس", caption: "قلم نمایش متن زیرنویس", setting: 3,
                  chips: ["ایرانسنس", "وزیر متن", "دانا"], values: null },
                { title: "رنگ پس\u200cزمینه زیرنویس", caption: "رنگ پس\u200cزمینه متن زیرنویس هنگام پخش", setting: 4,
                  chips: ["مشکی", "تیره کمرنگ", "بی\u200cرنگ"], values: null },
                { title: "رنگ متن زیرنویس", caption: "رنگ نوشته\u200cهای زیرنویس هنگام پخش", setting: 5,
                  chips: ["سفید", "زرد", "آبی"], values: null },
                { title: "فاصله از پایین", caption: "فاصله زیرنویس از پایین صفحه هنگام پخش", setting: 6,
                  chips: ["کم", "متوسط", "زیاد"], values: [8, 16, 32] }
            ]
            // _OptionCard
            ProfileCard {
                id: option
                objectName: "profileOptionCard"
                required property var modelData
                readonly property string title: modelData.title
                // The stored value, by the setting's index; the stored defaults before a state.
                readonly property int current: {
                    const s = page.shown
                    const values = s ? [s.videoSpeed, s.defaultPlaybackQuality, s.subtitleSize, s.subtitleFont,
                                        s.subtitleBgColor, s.subtitleTextColor, s.subtitleMargin]
                                     : [1, 3, 30, 1, 2, 0, 69]
                    return values[modelData.setting]
                }
                readonly property string selectedLabel: modelData.values
                    ? ProfileRules.labelFromValue(modelData.chips, modelData.values, current)
                    : ProfileRules.labelFromIndex(modelData.chips, current)
                function choose(label) {
                    const value = modelData.values ? ProfileRules.valueFromLabel(modelData.chips, modelData.values, label)
                                                   : modelData.chips.indexOf(label)
                    page.controller.updatePlaybackSetting(modelData.setting, value)
                }
                Layout.fillWidth: true
                implicitHeight: optionColumn.implicitHeight + 36
                ColumnLayout {
                    id: optionColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 18
                    spacing: 8
                    ProfileLabel { text: option.modelData.title; font.pixelSize: Theme.titleSmall; font.weight: Font.Bold }
                    ProfileLabel { text: option.modelData.caption; color: Theme.text60Color; font.pixelSize: Theme.label; Layout.fillWidth: true }
                    Flow {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        spacing: 8
                        Repeater {
                            model: option.modelData.chips
                            // _ChoiceChip
                            AbstractButton {
                                id: chip
                                objectName: "choiceChip"
                                required property string modelData
                                readonly property bool selected: modelData === option.selectedLabel
                                text: modelData
                                focusPolicy: Qt.NoFocus
                                leftPadding: 16
                                rightPadding: 16
                                implicitHeight: 36
                                HoverHandler { cursorShape: Qt.PointingHandCursor }
                                onClicked: option.choose(modelData)
                                background: Rectangle {
                                    radius: 10
                                    color: Qt.rgba(1, 1, 1, chip.hovered ? 0.08 : 0.04)
                                    border.width: chip.selected ? 0 : 1
                                    border.color: Theme.line10Color
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: parent.radius
                                        visible: chip.selected
                                        gradient: Gradient {
                                            orientation: Gradient.Horizontal
                                            GradientStop { position: 0; color: Theme.blueColor }
                                            GradientStop { position: 1; color: Theme.desktopAccentDarkColor }
                                        }
                                    }
                                }
                                contentItem: Text {
                                    text: chip.text
                                    color: chip.selected ? "white" : Theme.text75Color
                                    verticalAlignment: Text.AlignVCenter
                                    horizontalAlignment: Text.AlignHCenter
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.bodyMedium
                                    font.weight: chip.selected ? Font.DemiBold : Font.Normal
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    SettingsCard {
        title: "پخش خودکار"
        // _ToggleRow
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                ProfileLabel { text: "پخش خودکار قسمت بعدی"; font.weight: Font.DemiBold }
                ProfileLabel { text: "در سریال\u200cها بعد از پایان قسمت، قسمت بعد را شروع کن"; color: Theme.text60Color; font.pixelSize: Theme.label; Layout.fillWidth: true }
            }
            // _Toggle: left to right in any direction; on, the knob sits at the right end.
            AbstractButton {
                id: toggle
                objectName: "profileAutoPlay"
                readonly property bool value: page.autoPlay
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                focusPolicy: Qt.NoFocus
                implicitWidth: 54
                implicitHeight: 30
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                onClicked: page.autoPlay = !page.autoPlay
                background: Rectangle {
                    radius: height / 2
                    color: Theme.fill12Color
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        opacity: toggle.value ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: 180 } }
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: Theme.desktopAccentDarkColor }
                            GradientStop { position: 1; color: Theme.blueColor }
                        }
                    }
                    Rectangle {
                        objectName: "toggleKnob"
                        width: 24
                        height: 24
                        radius: 12
                        y: 3
                        x: toggle.value ? parent.width - width - 3 : 3
                        color: "white"
                        Behavior on x { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
                    }
                }
                contentItem: Item {}
            }
        }
    }
}
