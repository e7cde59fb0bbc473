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
                text: PlayerViewRules.formatPlayerDuration(root._position)
            }
            PlayerProgressBar {
                Layout.fillWidth: true
                value: PlayerViewRules.progressValue(root._position, root._duration)
                duration: root._duration
                onSeek: ratio => root.controls.seekToRatio(ratio)
            }
            TimeLabel {
                objectName: "durationLabel"
                text: PlayerViewRules.formatPlayerDuration(root._duration)
            }
        }

        Item {
            width: parent.width
            height: 48

            Row {
                id: leftGroup
                objectName: "leftGroup"
                anchors.left: parent.left
                spacing: 8
                PlayerIconButton {
                    objectName: "lockButton"
                    asset: "player_lock"
                    tooltip: "قفل"
                    onClicked: root.controls.changeLockState()
                }
                PlayerIconButton {
                    objectName: "fitButton"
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
                    anchors.verticalCenter: parent.verticalCenter
                    value: root.controls ? root.controls.volume / 100 : 0
                    onChanged: v => root.controls.setVolume(v * 100)
                }
                PlayerIconButton {
                    objectName: "nextEpisodeControl"
                    visible: root._series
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
                spacing: 8
                PlayerIconButton {
                    objectName: "episodesButton"
                    visible: root._series
                    asset: "player_layers"
                    tooltip: "قسمت ها"
                    onClicked: root.showSeasons()
                }
                PlayerIconButton {
                    id: speedButton
                    objectName: "speedButton"
                    asset: "player_speed"
                    tooltip: "سرعت"
                    onClicked: root.showSpeed()
                }
                PlayerIconButton {
                    id: subtitleButton
                    objectName: "subtitleButton"
                    visible: root.state !== null && root.state.tracksReady
                    asset: "player_subtitles"
                    tooltip: "زیرنویس"
                    onClicked: root.showSubtitles()
                }
                PlayerIconButton {
                    id: audioButton
                    objectName: "audioButton"
                    visible: root.state !== null && root.state.tracksReady && root.state.usableAudioCount >= 2
                    asset: "player_mic"
                    tooltip: "دوبله"
                    onClicked: root.showAudio()
                }
                QualityButton {
                    id: qualityButton
                    visible: root.state !== null && !root.state.isLocal
                    label: root.state ? root.state.qualityCode : ""
                    onClicked: root.showQualities()
                }
                PlayerIconButton {
                    objectName: "settingsButton"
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
