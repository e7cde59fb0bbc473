import QtQuick
import QtQuick.Controls
import Velmora

// The shared controls in one right-to-left window, each as a page holds it.
Item {
    id: scene
    width: 1200
    height: 800
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    // The picker's caller: its entries and the id it would send.
    property var departments: []
    property var chosenId: null
    property int menuChoice: -99
    property int taps: 0

    Rectangle { anchors.fill: parent; color: Theme.desktopBgColor }

    // The form card: the picker and the text buttons on the dialog's colour.
    Rectangle {
        objectName: "card"
        x: 20
        y: 20
        width: 560
        height: 300
        radius: 20
        color: Theme.dialogColor

        FormPicker {
            id: picker
            objectName: "picker"
            x: 24
            y: 24
            width: 512
            model: scene.departments
            textRole: "name"
            hint: "مثال: عدم لود زیرنویس سریال"
            chosen: scene.chosenId === null ? -1 : indexOfEntry("id", scene.chosenId)
            onActivated: index => scene.chosenId = scene.departments[index].id
        }

        // A closed drop-down field as the dialogs draw one; its menu hangs under it.
        AbstractButton {
            id: menuField
            objectName: "menuField"
            x: 24
            y: 96
            width: 300
            height: 48
            onClicked: fieldMenu.popupAt(menuField, 0, menuField.height + 4, menuField.width)
            background: Rectangle { radius: 12; color: Qt.rgba(1, 1, 1, 0.06) }
            DarkMenu {
                id: fieldMenu
                objectName: "fieldMenu"
                labels: ["میخوام ببینم", "دارم میبینم", "دیدمش رفت"]
                current: 1
                onChosen: index => scene.menuChoice = index
            }
        }

        TextButton {
            objectName: "textButton"
            x: 24
            y: 170
            text: "تلاش مجدد"
            onClicked: scene.taps += 1
        }
        FilledButton {
            objectName: "filledButton"
            x: 200
            y: 170
            text: "ارسال"
            onClicked: scene.taps += 1
        }
        Rectangle {
            objectName: "chip"
            x: 24
            y: 230
            width: 120
            height: 48
            radius: 14
            color: Qt.rgba(1, 1, 1, 0.1)
            Spinner {
                objectName: "chipSpinner"
                anchors.centerIn: parent
            }
        }
    }

    Shimmer {
        objectName: "shimmer"
        x: 20
        y: 340
        width: 560
        height: 40
        radius: 8
    }

    Item {
        objectName: "emptyArea"
        x: 20
        y: 400
        width: 560
        height: 380
        VelmoraEmptyState {
            objectName: "emptyState"
            anchors.fill: parent
            message: "نتیجه ای برای لیست فیلم های شما پیدا نشد."
        }
    }

    // Where the tests put the client's text inputs, one at a time.
    Item {
        objectName: "inputSlot"
        x: 600
        y: 20
        width: 580
        height: 760
    }

    SnackbarHost { objectName: "snackbarHost" }
}
