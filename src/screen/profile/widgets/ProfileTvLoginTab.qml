import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// The TV sign-in tab: the code shown on the TV, sent as typed without white space.
SettingsCard {
    id: tv
    objectName: "profileTvTab"
    property Item page: null
    title: "ورود با کد تلویزیون"
    caption: "کد نمایش\u200cداده\u200cشده روی تلویزیون را وارد کنید تا حساب شما روی آن دستگاه وارد شود."
    function submit() {
        code.focus = false
        page.forceActiveFocus()
        page.controller.tvRemoteLogin(code.text)
    }
    ProfileLabel { text: "کد ورود"; color: Theme.text70Color; font.pixelSize: Theme.label }
    ProfileInput {
        id: code
        objectName: "profileTvCode"
        Layout.fillWidth: true
        Layout.preferredHeight: 46
        horizontalAlignment: TextInput.AlignHCenter
        // Spread letters only in the typed code: spread Persian letters of the hint would not join.
        font.letterSpacing: length > 0 ? 4 : 0
        placeholderText: "کد را وارد کنید"
        // White space never stays in the code, typed or pasted.
        onTextChanged: {
            const bare = text.replace(/\s+/g, "")
            if (bare !== text) {
                const at = text.slice(0, cursorPosition).replace(/\s+/g, "").length
                text = bare
                cursorPosition = Math.min(at, bare.length)
            }
        }
        onAccepted: tv.submit()
    }
    PillButton { objectName: "profileTvSubmit"; selected: true; text: "تأیید و ورود تلویزیون"; onClicked: tv.submit() }
    Connections {
        target: page.controller
        function onStateChanged() {
            const s = page.controller.state
            if (s.kind === ProfileKinds.ActionSuccess && s.message.indexOf("ورود تلویزیون") >= 0)
                code.text = ""
        }
    }
}
