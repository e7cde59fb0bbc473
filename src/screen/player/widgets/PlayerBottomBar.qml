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

    // A folded control's menu opens above the control it was folded into.
    readonly property Item speedKey: speedButton.visible ? speedButton : moreButton
    readonly property Item subtitleKey: subtitleButton.visible ? subtitleButton : moreButton
    readonly property Item audioKey: audioButton.visible ? audioButton : moreButton
    readonly property Item qualityKey: qualityButton.visible ? qualityButton : moreButton
    readonly property Item moreKey: moreButton
    // Bubbles of the bar's controls never hide the times.
    readonly property var tooltipKeepClear: [positionLabel, durationLabel]

    signal showSeasons()
    signal showSpeed()
    signal showSubtitles()
    signal showAudio()
    signal showQualities()
    signal showMore()

    readonly property bool _series: state !== null && state.isSeries
    readonly property real _position: player ? player.position : 0
    readonly property real _duration: player ? player.duration : 0

    implicitHeight: column.implicitHeight

    // The centre group stays in the middle; each side group gets half of what is left, less a
    // clearance. A group too wide for it first closes its gaps, then lets its least needed
    // controls go, so the groups never overlap: the left group drops them, the right group
    // folds them into the "more" menu, so every choice there stays within reach.
    readonly property real _centreWidth: 3 * 48 + 2 * 8
    readonly property bool _centreFull: width >= _centreWidth + 2 * (48 + 12)
    readonly property real _sideRoom: (width - (_centreFull ? _centreWidth : 48)) / 2 - 12
    // Least needed first: the slider (the icon still mutes), the fit mode, the next episode
    // (its own button shows near the end), the lock.
    readonly property var _leftOptional: [120, 48, _series ? 48 : 0, 48]
    // The right group's controls, least needed first: the speed (also in the settings panel),
    // the settings, the quality, the episodes, the dub, the subtitles, full screen (also on
    // Enter and a double tap). Each with its menu label and whether it is there.
    readonly property var _rightControls: [
        { key: "speed", label: "سرعت", present: true },
        { key: "settings", label: "تنظیمات", present: true },
        { key: "quality", label: "کیفیت", present: state !== null && !state.isLocal },
        { key: "episodes", label: "قسمت ها", present: _series },
        { key: "audio", label: "دوبله",
          present: state !== null && state.tracksReady && state.usableAudioCount >= 2 },
        { key: "subtitles", label: "زیرنویس", present: state !== null && state.tracksReady },
        { key: "fullScreen", label: state !== null && state.isFullScreen ? "خروج از تمام‌صفحه" : "تمام‌صفحه",
          present: true }
    ]
    readonly property var _rightOptional: _rightControls.map(control => control.present ? 48 : 0)
    function _gap(fixed, optional, overflow) {
        return PlayerRules.controlsToDrop(_sideRoom, fixed, optional, 8, overflow) === 0 ? 8 : 2
    }
    readonly property real _leftGap: _gap(48, _leftOptional, 0)
    readonly property real _rightGap: _gap(0, _rightOptional, 48)
    readonly property int _leftDropped: PlayerRules.controlsToDrop(_sideRoom, 48, _leftOptional, _leftGap)
    readonly property int _rightFolded: PlayerRules.controlsToDrop(_sideRoom, 0, _rightOptional, _rightGap, 48)
    function _shown(key) {
        for (let i = 0; i < _rightControls.length; ++i)
            if (_rightControls[i].key === key)
                return _rightControls[i].present && i >= _rightFolded
        return false
    }
    // What the "more" menu holds, in the bar's order.
    readonly property var foldedControls: {
        const order = ["episodes", "speed", "subtitles", "audio", "quality", "settings", "fullScreen"]
        const folded = []
        for (const key of order) {
            const i = _rightControls.findIndex(control => control.key === key)
            if (_rightControls[i].present && i < _rightFolded)
                folded.push({ key: key, label: _rightControls[i].label })
        }
        return folded
    }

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
                id: positionLabel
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
                id: durationLabel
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
                    visible: root._shown("episodes")
                    asset: "player_layers"
                    tooltip: "قسمت ها"
                    onClicked: root.showSeasons()
                }
                PlayerIconButton {
                    id: speedButton
                    objectName: "speedButton"
                    visible: root._shown("speed")
                    asset: "player_speed"
                    tooltip: "سرعت"
                    onClicked: root.showSpeed()
                }
                PlayerIconButton {
                    id: subtitleButton
                    objectName: "subtitleButton"
                    visible: root._shown("subtitles")
                    asset: "player_subtitles"
                    tooltip: "زیرنویس"
                    onClicked: root.showSubtitles()
                }
                PlayerIconButton {
                    id: audioButton
                    objectName: "audioButton"
                    visible: root._shown("audio")
                    asset: "player_mic"
                    tooltip: "دوبله"
                    onClicked: root.showAudio()
                }
                QualityButton {
                    id: qualityButton
                    visible: root._shown("quality")
                    label: root.state ? root.state.qualityCode : ""
                    onClicked: root.showQualities()
                }
                PlayerIconButton {
                    objectName: "settingsButton"
                    visible: root._shown("settings")
                    asset: "player_settings"
                    tooltip: "تنظیمات"
                    onClicked: root.controls.setShowSettings(!root.controls.showSettings)
                }
                PlayerIconButton {
                    id: moreButton
                    objectName: "moreButton"
                    visible: root.foldedControls.length > 0
                    asset: "player_more"
                    tooltip: "بیشتر"
                    onClicked: root.showMore()
                }
                PlayerIconButton {
                    objectName: "fullScreenButton"
                    visible: root._shown("fullScreen")
                    readonly property bool full: root.state !== null && root.state.isFullScreen
                    asset: full ? "player_quit_full_screen" : "player_fullscreen"
                    tooltip: full ? "خروج از تمام‌صفحه | Enter" : "تمام‌صفحه | Enter"
                    onClicked: root.state.toggleFullScreenRequested()
                }
            }
        }
    }
}
