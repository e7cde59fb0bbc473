import QtQuick
import Velmora

// The update over the splash page: the offer, or the download's progress.
Item {
    id: overlay
    property bool forced: false
    property string versionName
    property string description
    property var updateState // UpdateDownloadState
    signal updateRequested()
    signal laterRequested()

    UpdateAlertDialog {
        anchors.fill: parent
        visible: !overlay.updateState || !overlay.updateState.showsProgress
        forced: overlay.forced
        versionName: overlay.versionName
        description: overlay.description
        onUpdateRequested: overlay.updateRequested()
        onLaterRequested: overlay.laterRequested()
    }
    UpdateProgressDialog {
        anchors.fill: parent
        visible: !!overlay.updateState && overlay.updateState.showsProgress
        versionName: overlay.versionName
        download: overlay.updateState
    }
}
