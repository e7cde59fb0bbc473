import QtQuick
import QtQuick.Layouts
import Velmora

// The next-episode row, the time and seek row, and the three groups of controls. Every
// action goes back to the page.
Item {
    id: root
    objectName: "playerBottomBar"
    property PlayerScreenState state
    property PlayerControls controls
    property PlayerBackend player: state ? state.player : null

    readonly property Item speedKey: speedButton
    readonly property Item subtitleKey: subtitleButton
    readonly property Item audioKey: audioButton
    readonly property Item qualityKey: qualityButton

    signal showSeasons()
    signal showSpeed()
    signal showSubtitles()
    signal showAudio()
    signal showQualities()

    readonly property bool _series: state !== null && state.isSeries
    readonly property real _position: player ? player.position : 0
    readonly property real _duration: player ? player.duration : 0

    implicitHeight: column.implicitHeight

    // The centre group stays in the middle; each side group gets half of what is left, less a
    // clearance. A group too wide for it first closes its gaps, then drops its least needed
    // controls, so the groups never overlap.
    readonly property real _centreWidth: 3 * 48 + 2 * 8
    readonly property bool _centreFull: width >= _centreWidth + 2 * (48 + 12)
    readonly property real _sideRoom: (width - (_centreFull ? _centreWidth : 48)) / 2 - 12
    // Least needed first: the slider (the icon still mutes), the fit mode, the next episode
    // (its own button shows near the end), the lock.
    readonly property var _leftOptional: [120, 48, _series ? 48 : 0, 48]
    // The speed (also in the settings panel), the dub, the subtitles, the episodes, the
    // quality, the settings; full screen always stays.
    readonly property var _rightOptional: [48,
        state !== null && state.tracksReady && state.usableAudioCount >= 2 ? 48 : 0,
        state !== null && state.tracksReady ? 48 : 0,
        _series ? 48 : 0,
        state !== null && !state.isLocal ? 48 : 0,
        48]
    function _gap(optional) {
        return PlayerRules.controlsToDrop(_sideRoom, 48, optional, 8) === 0 ? 8 : 2
    }
    readonly property real _leftGap: _gap(_leftOptional)
    readonly property real _rightGap: _gap(_rightOptional)
    readonly property int _leftDropped: PlayerRules.controlsToDrop(_sideRoom, 48, _leftOptional, _leftGap)
    readonly property int _rightDropped: PlayerRules.controlsToDrop(_sideRoom, 48, _rightOptional, _rightGap)

    Column {
        id: column
        width: parent.width
        spacing: 8

        Item {
            width: parent.width
            height: root.controls && root.controls.showNextEpisode ? nextButton.implicitHeight + 8 : 0
            clip: true
            Behavior on height { NumberAnimation { duration: 220 } }
            NextEpisodeButton {
                id: nextButton
                anchors.right: parent.right
                onClicked: root.state.skipToNextEpisode()
            }
        }

        RowLayout {
            width: parent.width
            spacing: 12
            TimeLabel {
                objectName: "positionLabel"
                text: PlayerRules.formatPlayerDuration(root._position)
            }
            PlayerProgressBar {
                Layout.fillWidth: true
                value: PlayerRules.progressValue(root._position, root._duration)
                duration: root._duration
                onSeek: ratio => root.controls.seekToRatio(ratio)
            }
            TimeLabel {
                objectName: "durationLabel"
                text: PlayerRules.formatPlayerDuration(root._duration)
            }
        }

        Item {
            width: parent.width
            height: 48

            Row {
                id: leftGroup
                objectName: "leftGroup"
                anchors.left: parent.left
                spacing: root._leftGap
                PlayerIconButton {
                    objectName: "lockButton"
                    visible: root._leftDropped <= 3
                    asset: "player_lock"
                    tooltip: "قفل"
                    onClicked: root.controls.changeLockState()
                }
                PlayerIconButton {
                    objectName: "fitButton"
                    visible: root._leftDropped <= 1
                    asset: "player_aspect_ratio"
                    tooltip: "حالت تصویر"
                    onClicked: root.controls.cycleAspectRatio()
                }
                PlayerIconButton {
                    objectName: "volumeButton"
                    asset: "player_volume"
                    tooltip: "صدا"
                    onClicked: root.controls.toggleMute()
                }
                VolumeSlider {
                    visible: root._leftDropped <= 0
                    anchors.verticalCenter: parent.verticalCenter
                    value: root.controls ? root.controls.volume / 100 : 0
                    onChanged: v => root.controls.setVolume(v * 100)
                }
                PlayerIconButton {
                    objectName: "nextEpisodeControl"
                    visible: root._series && root._leftDropped <= 2
                    asset: "player_skip_next"
                    tooltip: "قسمت بعد"
                    onClicked: root.state.skipToNextEpisode()
                }
            }

            Row {
                objectName: "centreGroup"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                PlayerIconButton {
                    objectName: "replayButton"
                    visible: root._centreFull
                    asset: "player_rewind_10"
                    size: 25
                    tooltip: "۱۰ ثانیه عقب | ←"
                    onClicked: root.controls.replay10()
                }
                PlayerIconButton {
                    objectName: "playPauseButton"
                    readonly property bool playing: root.player !== null && root.player.playing
                    asset: playing ? "player_pause" : "player_play"
                    tooltip: playing ? "توقف | Space" : "پخش | Space"
                    onClicked: root.controls.togglePlayPause()
                }
                PlayerIconButton {
                    objectName: "forwardButton"
                    visible: root._centreFull
                    asset: "player_forward_10"
                    iconWidth: 26
                    iconHeight: 25
                    tooltip: "۱۰ ثانیه جلو | →"
                    onClicked: root.controls.forward10()
                }
            }

            Row {
                objectName: "rightGroup"
                anchors.right: parent.right
                spacing: root._rightGap
                PlayerIconButton {
                    objectName: "episodesButton"
                    visible: root._series && root._rightDropped <= 3
                    asset: "player_layers"
                    tooltip: "قسمت ها"
                    onClicked: root.showSeasons()
                }
                PlayerIconButton {
                    id: speedButton
                    objectName: "speedButton"
                    visible: root._rightDropped <= 0
                    asset: "player_speed"
                    tooltip: "سرعت"
                    onClicked: root.showSpeed()
                }
                PlayerIconButton {
                    id: subtitleButton
                    objectName: "subtitleButton"
                    visible: root.state !== null && root.state.tracksReady && root._rightDropped <= 2
                    asset: "player_subtitles"
                    tooltip: "زیرنویس"
                    onClicked: root.showSubtitles()
                }
                PlayerIconButton {
                    id: audioButton
                    objectName: "audioButton"
                    visible: root.state !== null && root.state.tracksReady && root.state.usableAudioCount >= 2
                             && root._rightDropped <= 1
                    asset: "player_mic"
                    tooltip: "دوبله"
                    onClicked: root.showAudio()
                }
                QualityButton {
                    id: qualityButton
                    visible: root.state !== null && !root.state.isLocal && root._rightDropped <= 4
                    label: root.state ? root.state.qualityCode : ""
                    onClicked: root.showQualities()
                }
                PlayerIconButton {
                    objectName: "settingsButton"
                    visible: root._rightDropped <= 5
                    asset: "player_settings"
                    tooltip: "تنظیمات"
                    onClicked: root.controls.setShowSettings(!root.controls.showSettings)
                }
                PlayerIconButton {
                    objectName: "fullScreenButton"
                    readonly property bool full: root.state !== null && root.state.isFullScreen
                    asset: full ? "player_quit_full_screen" : "player_fullscreen"
                    tooltip: full ? "خروج از تمام‌صفحه | Enter" : "تمام‌صفحه | Enter"
                    onClicked: root.state.toggleFullScreenRequested()
                }
            }
        }
    }
}
