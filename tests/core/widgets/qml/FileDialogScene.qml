import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Velmora

// A file and a folder dialog behind two buttons, opened as the pages open theirs.
Item {
    id: scene
    width: 800
    height: 600
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property int opened: 0

    Rectangle { anchors.fill: parent; color: Theme.desktopBgColor }

    FilledButton {
        objectName: "openFile"
        x: 40
        y: 40
        text: "انتخاب فایل"
        onClicked: if (Widgets.openFileDialog(fileDialog)) scene.opened += 1
    }
    FilledButton {
        objectName: "openFolder"
        x: 40
        y: 120
        text: "انتخاب پوشه"
        onClicked: if (Widgets.openFileDialog(folderDialog)) scene.opened += 1
    }
    FileDialog {
        id: fileDialog
        nameFilters: ["images (*.jpg *.png)"]
    }
    FolderDialog { id: folderDialog }

    SnackbarHost { objectName: "snackbarHost" }
}
