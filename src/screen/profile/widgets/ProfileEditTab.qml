import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Velmora

// The edit tab: the avatar and the account's fields; a new answer with other values refills the
// fields, a new avatar drops the picked one.
ProfileCard {
    id: edit
    objectName: "profileEditTab"
    property Item page: null
    implicitHeight: editColumn.implicitHeight + 48
    // The picked image, shown until a reset or a new avatar from the service.
    property string preview: ""
    property var _last: null

    function _values(state) {
        return [state.firstName, state.lastName, state.nickname, state.email, state.phone, state.city, state.description]
    }
    function _avatarOf(state) {
        return state.hasDashboard ? state.dashboard.avatar : ""
    }
    function resetFields() {
        const s = page.shown
        if (!s)
            return
        firstName.text = s.firstName; lastName.text = s.lastName
        nickname.text = s.nickname; email.text = s.email
        phone.text = s.phone; city.text = s.city; about.text = s.description
        edit.preview = ""
    }
    function save() {
        page.controller.edit(firstName.text.trim(), lastName.text.trim(), nickname.text.trim(),
                             email.text.trim(), city.text.trim(), phone.text.trim(), about.text.trim())
    }
    // The file dialog's answer: show it at once, then upload it.
    function choseAvatar(path) {
        if (path === "" || !page.controller)
            return
        edit.preview = path
        page.controller.updateAvatar(path)
    }

    Component.onCompleted: {
        resetFields()
        if (page.shown)
            edit._last = { values: _values(page.shown), avatar: _avatarOf(page.shown) }
    }
    Connections {
        target: page.controller
        function onStateChanged() {
            const s = page.controller.state
            if (s.kind !== ProfileKinds.Loaded)
                return
            const now = { values: edit._values(s), avatar: edit._avatarOf(s) }
            const last = edit._last
            edit._last = now
            if (!last)
                return
            if (JSON.stringify(last.values) !== JSON.stringify(now.values))
                edit.resetFields()
            if (last.avatar !== now.avatar)
                edit.preview = ""
        }
    }

    ColumnLayout {
        id: editColumn
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 14
        ProfileLabel { text: "ویرایش اطلاعات پروفایل"; font.pixelSize: Theme.subtitleLarge; font.weight: Font.Bold }
        RowLayout {
            spacing: 16
            ProfileAvatar {
                objectName: "profilePickAvatar"
                url: page.shown && page.shown.hasDashboard ? (page.dash.avatar || "") : TempDb.avatar
                localPath: edit.preview
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: Widgets.openFileDialog(avatarDialog) }
            }
            ProfileLabel { text: "برای تغییر عکس، روی دایره کلیک کنید یا فایل را انتخاب کنید"; color: Theme.text60Color; Layout.fillWidth: true }
        }
        GridLayout {
            Layout.fillWidth: true
            columns: width >= 700 ? 2 : 1
            columnSpacing: 12
            rowSpacing: 12
            ProfileField { id: firstName; objectName: "profileFirstName"; Layout.fillWidth: true; label: "نام" }
            ProfileField { id: lastName; Layout.fillWidth: true; label: "نام خانوادگی" }
            ProfileField { id: nickname; Layout.fillWidth: true; label: "نام مستعار" }
            ProfileField { id: email; Layout.fillWidth: true; label: "ایمیل" }
            ProfileField { id: phone; Layout.fillWidth: true; label: "شماره موبایل" }
            ProfileField { id: city; Layout.fillWidth: true; label: "شهر" }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            ProfileLabel { text: "درباره من"; color: Theme.text70Color; font.pixelSize: Theme.label }
            VelmoraTextArea {
                id: about
                objectName: "profileAbout"
                Layout.fillWidth: true
                Layout.preferredHeight: 4 * 22 + topPadding + bottomPadding
                background: Rectangle { radius: 10; color: Theme.fill06Color; border.width: 1; border.color: Theme.line10Color }
            }
        }
        RowLayout {
            spacing: 10
            PillButton { objectName: "profileSave"; selected: true; text: "ذخیره تغییرات"; onClicked: edit.save() }
            OutlineButton { objectName: "profileReset"; text: "انصراف"; onClicked: edit.resetFields() }
        }
    }
    FileDialog {
        id: avatarDialog
        nameFilters: ["images (*.jpg *.jpeg *.png *.gif *.webp *.bmp)"]
        acceptLabel: "انتخاب"
        onAccepted: edit.choseAvatar(ProfileRules.localPath(selectedFile))
    }
}
