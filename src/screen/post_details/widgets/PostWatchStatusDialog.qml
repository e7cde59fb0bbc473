import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora

// Puts the title on a watch-status shelf, and for a series being watched the season and
// episode reached. It sends the page controller's save event and follows its outcome: a
// save closes it with a message, a refusal shows over it and it stays.
Popup {
    id: dialog
    objectName: "watchStatusDialog"
    property PostDetailsBloc controller: null
    property var details: null
    property bool isSeries: false

    property string status: "not_watched"
    property int seasonNumber: 0
    property int episodeNumber: 0
    readonly property bool busy: controller ? controller.state.isWatchStatusLoading : false
    readonly property bool needsSeasonEpisode: details ? PostDetailsRules.needsSeasonEpisode(details, isSeries, status) : false
    readonly property int seasonCount: details ? PostDetailsRules.seasonCount(details) : 0

    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(441, parent ? parent.width - 48 : 441)
    padding: 24

    Overlay.modal: Rectangle { color: Theme.shade60Color }

    // Read once, when it opens.
    function show(details, isSeries) {
        dialog.details = details
        dialog.isSeries = isSeries
        dialog.status = PostDetailsRules.normalizeStatus(details.watchStatus)
        const seasons = PostDetailsRules.seasonCount(details)
        dialog.seasonNumber = isSeries && seasons > 0 ? PostDetailsRules.clampSeason(details, details.watchSeasonId) : 0
        dialog.episodeNumber = isSeries && seasons > 0
                ? PostDetailsRules.clampEpisode(details, dialog.seasonNumber, details.watchEpisodeId) : 0
        dialog.open()
    }

    function _submit() {
        if (dialog.busy || !dialog.controller)
            return
        const needs = dialog.needsSeasonEpisode
        dialog.controller.saveWatchStatus(dialog.details.id, dialog.status,
                                          needs ? dialog.seasonNumber : 0, needs ? dialog.episodeNumber : 0)
    }

    Connections {
        target: dialog.visible ? dialog.controller : null
        function onWatchStatusOutcome(saved, message) {
            if (saved) {
                dialog.close()
                Snackbar.showVelmoraSnackbarMessage("وضعیت تماشا ذخیره شد")
            } else if (message !== "") {
                Snackbar.showVelmoraSnackbar(dialog.contentItem, message)
            }
        }
    }

    background: Rectangle { color: Theme.dialogColor; radius: 20 }

    component DropdownField: AbstractButton {
        FocusMark {}
        id: field
        property string label
        property var options: []
        property int current: -1
        signal chosen(int index)
        Layout.fillWidth: true
        implicitHeight: 48
        leftPadding: 14
        rightPadding: 14
        onClicked: menu.popupAt(field, 0, field.height + 4, field.width)
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        background: Rectangle {
            radius: 12
            color: Qt.rgba(1, 1, 1, field.hovered ? 0.1 : 0.06)
            border.color: Theme.line12Color
        }
        contentItem: RowLayout {
            spacing: 8
            Text {
                Layout.fillWidth: true
                horizontalAlignment: TextAlign.right(LayoutMirroring.enabled)
                text: field.label
                elide: Text.ElideRight
                color: field.enabled ? "white" : Theme.text40Color
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMedium
            }
            SvgIcon {
                width: 16; height: 16
                source: "qrc:/qt/qml/Velmora/assets/img/chevron_down.svg"
                color: Theme.text70Color
            }
        }
        DarkMenu {
            id: menu
            labels: field.options
            current: field.current
            onChosen: index => field.chosen(index)
        }
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 16

        Text {
            text: "وضعیت تماشا"
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subtitleLarge
            font.weight: Font.Bold
        }

        DropdownField {
            objectName: "statusField"
            enabled: !dialog.busy
            label: PostDetailsRules.statusLabel(dialog.status)
            options: PostDetailsRules.statusValues().map(function (value) { return PostDetailsRules.statusLabel(value) })
            current: PostDetailsRules.statusValues().indexOf(dialog.status)
            onChosen: function (index) { dialog.status = PostDetailsRules.statusValues()[index] }
        }

        RowLayout {
            visible: dialog.needsSeasonEpisode
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Text { text: "فصل"; color: Theme.text70Color; font.family: Theme.fontFamily; font.pixelSize: Theme.label }
                DropdownField {
                    objectName: "seasonField"
                    enabled: !dialog.busy
                    label: "فصل " + dialog.seasonNumber
                    options: Array.from({ length: dialog.seasonCount }, function (_, i) { return "فصل " + (i + 1) })
                    current: dialog.seasonNumber - 1
                    onChosen: function (index) {
                        dialog.seasonNumber = index + 1
                        dialog.episodeNumber = PostDetailsRules.clampEpisode(dialog.details, dialog.seasonNumber, dialog.episodeNumber)
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Text { text: "قسمت"; color: Theme.text70Color; font.family: Theme.fontFamily; font.pixelSize: Theme.label }
                DropdownField {
                    objectName: "episodeField"
                    enabled: !dialog.busy
                    label: "قسمت " + dialog.episodeNumber
                    options: dialog.details ? Array.from({ length: PostDetailsRules.episodeCount(dialog.details, dialog.seasonNumber) },
                                                         function (_, i) { return "قسمت " + (i + 1) }) : []
                    current: dialog.episodeNumber - 1
                    onChosen: function (index) { dialog.episodeNumber = index + 1 }
                }
            }
        }

        Button {
            FocusMark {}
            id: save
            objectName: "saveWatchStatus"
            Layout.fillWidth: true
            implicitHeight: 48
            onClicked: dialog._submit()
            HoverHandler { cursorShape: dialog.busy ? Qt.ArrowCursor : Qt.PointingHandCursor }
            background: Rectangle { radius: 12; color: Theme.blueColor }
            contentItem: Item {
                Text {
                    anchors.centerIn: parent
                    visible: !dialog.busy
                    text: "ذخیره وضعیت"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelLarge
                    font.weight: Font.DemiBold
                }
                Spinner {
                    anchors.centerIn: parent
                    visible: dialog.busy
                    running: dialog.busy
                    size: 24
                    stroke: 2
                    color: "white"
                }
            }
        }
    }
}
