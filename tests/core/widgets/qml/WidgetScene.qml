import QtQuick
import QtQuick.Controls
import Velmora

// The shared widgets in one right-to-left window, as the application view holds them.
Item {
    id: scene
    width: 1000
    height: 760
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    property int taps: 0
    property int removes: 0
    property var lastChoice: "none"
    property int choices: 0

    function openDevices(devices) {
        return Widgets.showDevicesAlert(scene, devices, function (index) {
            scene.lastChoice = index
            scene.choices += 1
        })
    }

    function openLoading() {
        return Widgets.showLoadingDialog(scene)
    }

    Rectangle { anchors.fill: parent; color: Theme.desktopBgColor }

    Row {
        x: 20
        y: 20
        spacing: 20

        PostWidget { objectName: "plainCard"; width: 162; posterHeight: 214; showGenres: true }
        PostWidget {
            objectName: "ownTapCard"
            width: 162
            posterHeight: 214
            tapAction: function () { scene.taps += 1 }
        }
        PostWidget {
            objectName: "removableCard"
            width: 162
            posterHeight: 214
            removeAction: function () { scene.removes += 1 }
        }
        PostWidget { objectName: "overlayCard"; width: 148; posterHeight: 222; hoverOverlay: true; showGenres: true }
    }

    Row {
        x: 20
        y: 320
        spacing: 20

        WatchingCard { objectName: "watchingCard"; width: 280; height: 200 }
        WatchingCardShimmer { width: 280; height: 200 }

        Column {
            spacing: 16
            VelmoraBackButton { objectName: "backButton" }
            ViewAllButton { objectName: "viewAll"; onClicked: scene.taps += 100 }
        }
    }

    // Subtitles over a light picture, where the outline matters.
    Rectangle {
        x: 20
        y: 540
        width: 420
        height: 130
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#d9e6f2" }
            GradientStop { position: 1; color: "#f7e7c6" }
        }

        StrokeText {
            objectName: "subtitle"
            anchors.centerIn: parent
            width: 380
            text: "این یک زیرنویس دو خطی است\nکه باید وسط‌چین بماند"
            font.family: "vazir"
            font.pixelSize: 26
            color: "white"
        }
    }

    VelmoraEmptyState {
        objectName: "emptyState"
        x: 520
        y: 530
        width: 320
        height: 200
        message: "موردی یافت نشد"
    }

    SnackbarHost { objectName: "snackbarHost" }
}
