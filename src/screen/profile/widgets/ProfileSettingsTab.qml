import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Velmora

// The security and settings tab: the download folder, concurrent downloads, the password
// and the signed-in devices.
ColumnLayout {
    objectName: "profileSettingsTab"
    property Item page: null
    spacing: 16

    SettingsCard {
        title: "مسیر ذخیره\u200cسازی دانلودها"
        caption: "فایل\u200cهای دانلودشده در این پوشه ذخیره می\u200cشوند."
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                radius: 10
                color: Qt.rgba(0, 0, 0, 0.3)
                border.width: 1
                border.color: Theme.line08Color
                // The path reads left to right, as text, whatever the page's direction.
                ProfileLabel {
                    objectName: "profileDownloadFolder"
                    readonly property string path: page.shown ? page.shown.downloadDirectory : ""
                    LayoutMirroring.enabled: false
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: path !== "" ? Text.AlignLeft : Text.AlignRight
                    text: path !== "" ? Bidi.ltr(path) : "مسیر پیش\u200cفرض"
                    elide: Text.ElideMiddle
                    wrapMode: Text.NoWrap
                }
            }
            PillButton { objectName: "profilePickFolder"; selected: true; text: "انتخاب پوشه"; onClicked: page._pickDownloadDirectory(folderDialog) }
        }
        FolderDialog {
            id: folderDialog
            acceptLabel: "انتخاب"
            onAccepted: {
                const path = ProfileRules.localPath(selectedFolder)
                if (path !== "" && page.controller)
                    page.controller.updateDownloadDirectory(path)
            }
        }
    }

    // _ConcurrentDownloadsStepper
    SettingsCard {
        id: stepper
        title: "دانلود همزمان"
        caption: "حداکثر تعداد فایل\u200cهایی که همزمان در مدیریت دانلود دریافت می\u200cشوند (۱ تا ۲۰)."
        readonly property int limit: page.shown ? page.shown.maxConcurrentDownloads : 2
        RowLayout {
            spacing: 14
            PillButton { objectName: "profileLimitMinus"; text: "−"; enabled: stepper.limit > 1; opacity: enabled ? 1 : 0.4; onClicked: page.controller.updateMaxConcurrentDownloads(stepper.limit - 1) }
            Text { objectName: "profileLimit"; text: String(stepper.limit); color: "white"; font.family: Theme.fontFamily; font.pixelSize: Theme.subtitleLarge; horizontalAlignment: Text.AlignHCenter; Layout.preferredWidth: 28 }
            PillButton { objectName: "profileLimitPlus"; text: "+"; enabled: stepper.limit < 20; opacity: enabled ? 1 : 0.4; onClicked: page.controller.updateMaxConcurrentDownloads(stepper.limit + 1) }
        }
    }

    // _ChangePasswordForm
    SettingsCard {
        id: passwordForm
        objectName: "profilePasswordForm"
        title: "تغییر رمز عبور"
        function submit() {
            if (current.text === "" || fresh.text === "" || repeat.text === "") {
                Snackbar.showVelmoraSnackbar(page, "لطفا همه فیلدهای رمز عبور را پر کنید")
                return
            }
            if (fresh.text !== repeat.text) {
                Snackbar.showVelmoraSnackbar(page, "رمز عبور جدید و تکرار آن یکسان نیست")
                return
            }
            page.controller.updatePassword(current.text, fresh.text, repeat.text)
        }
        GridLayout {
            Layout.fillWidth: true
            columns: width >= 700 ? 3 : 1
            columnSpacing: 12
            rowSpacing: 12
            ProfileField { id: current; objectName: "passwordCurrent"; Layout.fillWidth: true; obscure: true; label: "رمز عبور فعلی" }
            ProfileField { id: fresh; objectName: "passwordNew"; Layout.fillWidth: true; obscure: true; label: "رمز عبور جدید" }
            ProfileField { id: repeat; objectName: "passwordRepeat"; Layout.fillWidth: true; obscure: true; label: "تأیید رمز عبور جدید" }
        }
        PillButton { objectName: "passwordSubmit"; selected: true; text: "به\u200cروزرسانی رمز عبور"; onClicked: passwordForm.submit() }
        Connections {
            target: page.controller
            function onStateChanged() {
                const s = page.controller.state
                if (s.kind === ProfileKinds.ActionSuccess && s.message.indexOf("رمز عبور") >= 0) {
                    current.text = ""; fresh.text = ""; repeat.text = ""
                }
            }
        }
    }

    SettingsCard {
        title: "دستگاه\u200cهای متصل"
        buttonText: "خروج از همه دستگاه\u200cها"
        buttonDanger: true
        onButtonClicked: page._confirmDevice(-1)
        Repeater {
            model: page.shown && page.shown.isDevicesLoading ? 3 : 0
            ColumnLayout {
                required property int index
                Layout.fillWidth: true
                spacing: 10
                Rectangle { visible: index > 0; Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.fill07Color }
                ProfileShimmerBox { Layout.fillWidth: true; Layout.preferredHeight: 40; radius: 8 }
            }
        }
        ProfileLabel { visible: page.shown && page.shown.devices.length === 0 && !page.shown.isDevicesLoading; text: "دستگاهی یافت نشد"; color: Theme.text60Color }
        Repeater {
            model: page.shown && !page.shown.isDevicesLoading ? page.shown.devices : []
            // _DeviceRow
            ColumnLayout {
                objectName: "profileDeviceRow"
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 10
                Rectangle { visible: index > 0; Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.fill07Color }
                RowLayout {
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        // Filling the row, so the label or the button stands at its far end;
                        // aligned at the start (mirrored) whatever the name's script.
                        ProfileLabel { objectName: "deviceName"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; text: modelData.name !== "" ? modelData.name : "دستگاه"; font.weight: Font.DemiBold }
                        ProfileLabel { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight; text: modelData.type; visible: text !== ""; color: Theme.text55Color; font.pixelSize: Theme.bodySmall }
                    }
                    ProfileLabel { objectName: "deviceCurrent"; visible: modelData.isCurrent; text: "دستگاه فعلی"; color: page.activeColor }
                    OutlineButton { objectName: "deviceSignOut"; visible: !modelData.isCurrent; text: "خروج"; onClicked: page._confirmDevice(index) }
                }
            }
        }
    }
}
