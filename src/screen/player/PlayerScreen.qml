import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Velmora

// The full-window player: the picture, the subtitles drawn over it, the controls that hide
// themselves while playing, the settings panel, the menus and the lock. Laid out left to
// right. Leaving always runs the last save first; the page pops itself afterwards.
Rectangle {
    id: page
    objectName: "playerScreen"
    property var routeEntry
    property PlayerScreenState controller
    readonly property PlayerControls controls: controller ? controller.controls : null
    readonly property PlayerBackend player: controller ? controller.player : null
    readonly property bool locked: controls !== null && controls.locked
    color: Theme.pageBgColor
    focus: true

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    function leave() {
        if (page.controller)
            page.controller.requestLeave()
    }

    function fullScreenByPointer() {
        page.forceActiveFocus()
        if (page.controls)
            page.controls.onFullScreenPointerToggle()
    }

    // Menus: the picture pauses while one is open and plays again when it closes. A menu
    // opened from the "more" menu carries that menu's wasPlaying on.
    property var _menuAnswer: null
    function _openMenu(anchor, highlighted, labels, footer, gap, answer, carried) {
        if (!page.controller)
            return
        const wasPlaying = carried === undefined ? page.controller.pauseForMenu() : carried
        page._menuAnswer = index => answer(index, wasPlaying)
        if (!anchorMenu.show(anchor, highlighted, labels, footer, gap)) {
            page._menuAnswer = null
            page.controller.resumeAfterMenu(wasPlaying)
        }
    }
    function _resumeCarried(carried) {
        if (carried !== undefined && page.controller)
            page.controller.resumeAfterMenu(carried)
    }
    function showSpeedDialog(carried) {
        _openMenu(bottomBar.speedKey, controller.speedMenuIndex(), controller.speedMenuLabels(), "", 2,
                  (index, wasPlaying) => {
                      controller.resumeAfterMenu(wasPlaying)
                      if (index !== null && index >= 0)
                          controller.chooseSpeed(index)
                  }, carried)
    }
    function showAudioDialog(carried) {
        if (controller.usableAudioCount < 2) {
            _resumeCarried(carried)
            return
        }
        _openMenu(bottomBar.audioKey, controller.audioMenuIndex(), controller.audioMenuLabels(), "", 6,
                  (index, wasPlaying) => {
                      controller.resumeAfterMenu(wasPlaying)
                      if (index !== null && index >= 0)
                          controller.chooseAudioTrack(index)
                  }, carried)
    }
    function showSubtitleDialog(carried) {
        _openMenu(bottomBar.subtitleKey, controller.subtitleMenuIndex(), controller.subtitleMenuLabels(),
                  "بارگذاری از دستگاه", 6,
                  (index, wasPlaying) => {
                      controller.resumeAfterMenu(wasPlaying)
                      if (index === -1)
                          Widgets.openFileDialog(subtitleFileDialog)
                      else if (index !== null && index >= 0)
                          controller.chooseSubtitleTrack(index)
                  }, carried)
    }
    function showQualitiesDialog(carried) {
        const labels = controller.qualityLabels()
        if (labels.length === 0) {
            _resumeCarried(carried)
            return
        }
        _openMenu(bottomBar.qualityKey, controller.qualityMenuIndex(), labels, "", 2,
                  (index, wasPlaying) => {
                      if (index !== null && index >= 0)
                          controller.chooseQuality(index, wasPlaying)
                      else
                          controller.resumeAfterMenu(wasPlaying)
                  }, carried)
    }
    function showSeasonsDialog() {
        if (page.controller && page.controller.isSeries)
            seasonsAlert.show(page.controller)
    }
    // The controls a narrow bar folded away, each doing what its button does.
    function showMoreMenu() {
        const folded = bottomBar.foldedControls
        _openMenu(bottomBar.moreKey, -1, folded.map(control => control.label), "", 2,
                  (index, wasPlaying) => {
                      if (index === null || index < 0) {
                          controller.resumeAfterMenu(wasPlaying)
                          return
                      }
                      // Once this menu has gone: the next one takes its place.
                      Qt.callLater(page._runFolded, folded[index].key, wasPlaying)
                  })
    }
    function _runFolded(key, wasPlaying) {
        if (!page.controller)
            return
        if (key === "speed")
            return showSpeedDialog(wasPlaying)
        if (key === "subtitles")
            return showSubtitleDialog(wasPlaying)
        if (key === "audio")
            return showAudioDialog(wasPlaying)
        if (key === "quality")
            return showQualitiesDialog(wasPlaying)
        page.controller.resumeAfterMenu(wasPlaying)
        if (key === "episodes")
            showSeasonsDialog()
        else if (key === "settings")
            page.controls.setShowSettings(!page.controls.showSettings)
        else if (key === "fullScreen")
            page.controller.toggleFullScreenRequested()
    }

    Component.onCompleted: {
        if (page.routeEntry)
            page.routeEntry.interceptPop = true
        if (page.controller)
            page.controller.start()
        page.forceActiveFocus()
    }

    Binding {
        target: page.controller
        when: page.controller !== null
        property: "window"
        value: page.Window.window
    }

    Connections {
        target: page.routeEntry
        ignoreUnknownSignals: true
        function onPopRequested() { page.leave() }
    }

    Connections {
        target: page.controller
        function onLeaveFinished() { Router.completePop(page.routeEntry) }
        function onResumePromptRequested() { resumeAlert.open() }
    }

    // A popup that closes on a click leaves the second click of a double click to the picture
    // under it; that click still belongs to the answer, so the picture ignores it.
    property real _popupClosedAt: 0
    function _popupClosed() {
        page._popupClosedAt = Date.now()
        page.forceActiveFocus()
    }
    function _tapFollowsAPopup() {
        return Date.now() - page._popupClosedAt < Qt.styleHints.mouseDoubleClickInterval
    }

    // The topmost of the page's own popups, if one is open: it takes Escape, not the page.
    function closeTopmostPopup() {
        if (resumeAlert.visible)
            resumeAlert.putAside()
        else if (anchorMenu.visible)
            anchorMenu.close()
        else if (seasonsAlert.visible)
            seasonsAlert.closeTopmost()
        else
            return false
        return true
    }

    Keys.onPressed: event => {
        // The file dialog does not take the keys from the page; they are not the player's then.
        if (subtitleFileDialog.visible)
            return
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            if (page.closeTopmostPopup())
                ;
            else if (page.controller && page.controller.isFullScreen)
                page.controller.toggleFullScreenRequested()
            else
                page.leave()
            event.accepted = true
            return
        }
        event.accepted = page.controls !== null && page.controls.handleKey(event.key)
    }

    // Any pointer move over the page wakes the controls; the cursor hides with them.
    HoverHandler {
        id: pointer
        cursorShape: page.controls === null || page.controls.cursorVisible ? Qt.ArrowCursor : Qt.BlankCursor
        // The scene repeats hover events while items change under a still pointer: only a
        // move counts.
        property point last: Qt.point(-1, -1)
        onPointChanged: {
            const at = point.scenePosition
            if (at.x === last.x && at.y === last.y)
                return
            last = at
            if (page.controls)
                page.controls.onPointerActivity()
        }
        onHoveredChanged: if (hovered && page.controls) page.controls.onPointerActivity()
    }
    TapHandler {
        acceptedButtons: Qt.MiddleButton
        onTapped: page.fullScreenByPointer()
    }

    // What the tooltips blur behind them: the picture.
    readonly property Item playerBackdrop: videoFrame

    // Layers 1 to 4, which the settings panel and the menus blur behind them.
    Item {
        id: scenery
        objectName: "playerScenery"
        anchors.fill: parent

        // 1. The picture, placed by the fit mode inside the page.
        Item {
            id: videoFrame
            anchors.fill: parent
            clip: true
            Loader {
                objectName: "videoLoader"
                readonly property rect box: PlayerRules.fitRect(page.controls ? page.controls.fit : 0,
                                                                    page.player ? page.player.videoSize : Qt.size(0, 0),
                                                                    Qt.size(videoFrame.width, videoFrame.height))
                x: box.x
                y: box.y
                width: box.width
                height: box.height
                active: page.controller !== null && GraphicsInfo.api === GraphicsInfo.OpenGL
                sourceComponent: MpvVideoItem {
                    objectName: "videoItem"
                    player: page.controller.player
                }
            }
        }

        // 2. The subtitles.
        PlayerSubtitleLayer {
            anchors.fill: parent
            text: page.controller ? page.controller.subtitleText : ""
            textColor: page.controller ? page.controller.subTextColorValue : "white"
            backgroundColor: page.controller ? page.controller.subBgColorValue : "transparent"
            fontSize: page.controller ? page.controller.subSize * 1.4 : 42
            fontFamily: page.controller ? page.controller.subFontFamily : Theme.fontFamily
            bottomInset: (page.controller ? page.controller.subMargin : 69)
                         + (page.controls && page.controls.showControls && !page.locked ? 52 : 0)
        }

        // 3. Taps on the picture, also through the middle of the controls.
        Item {
            objectName: "playerTapArea"
            anchors.fill: parent
            TapHandler {
                onSingleTapped: {
                    if (page._tapFollowsAPopup())
                        return
                    page.forceActiveFocus()
                    if (page.controls)
                        page.controls.togglePlayPause()
                }
                onDoubleTapped: if (!page._tapFollowsAPopup()) page.fullScreenByPointer()
            }
        }

        // 4. The controls overlay; not there at all while locked.
        Item {
            id: overlay
            objectName: "playerControls"
            anchors.fill: parent
            visible: !page.locked && opacity > 0
            enabled: page.controls !== null && page.controls.showControls
            opacity: page.controls && page.controls.showControls ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 220 } }

            Rectangle {
                anchors.top: parent.top
                width: parent.width
                height: 160
                gradient: Gradient {
                    GradientStop { position: 0; color: "#B3000000" }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 220
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: "#CC000000" }
                }
            }

            Column {
                anchors.fill: parent
                anchors.margins: 24

                PlayerHeader {
                    id: header
                    width: parent.width
                    title: page.controller ? page.controller.displayTitle : ""
                    subtitle: page.controller ? page.controller.displaySubtitle : ""
                    onBack: page.leave()
                    // Taps beside its buttons do nothing.
                    MouseArea { anchors.fill: parent; z: -1 }
                }

                Item {
                    id: toast
                    width: parent.width
                    height: toastText.text.length > 0 ? toastText.implicitHeight + 12 : 0
                    Text {
                        id: toastText
                        objectName: "playerToast"
                        anchors.bottom: parent.bottom
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: !page.controls || !page.controller ? ""
                              : page.controls.aspectToast.length > 0 ? page.controls.aspectToast
                              : page.controller.timeToast
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.subtitleLarge
                        font.weight: Font.DemiBold
                        textFormat: Text.PlainText
                    }
                }

                // Taps here reach the picture's tap area below.
                Item {
                    objectName: "playerMiddle"
                    width: parent.width
                    height: parent.height - header.height - toast.height - bottomBar.height
                }

                PlayerBottomBar {
                    id: bottomBar
                    width: parent.width
                    state: page.controller
                    controls: page.controls
                    onShowSeasons: page.showSeasonsDialog()
                    onShowSpeed: page.showSpeedDialog()
                    onShowSubtitles: page.showSubtitleDialog()
                    onShowAudio: page.showAudioDialog()
                    onShowQualities: page.showQualitiesDialog()
                    onShowMore: page.showMoreMenu()
                    MouseArea { anchors.fill: parent; z: -1 }
                }
            }
        }
    }

    // 5. The settings panel at the right edge.
    PlayerSettingsPanel {
        id: settingsPanel
        backdrop: scenery
        width: 433
        height: parent.height
        x: page.controls && page.controls.showSettings ? page.width - width : page.width
        visible: x < page.width
        Behavior on x { NumberAnimation { duration: 280; easing.type: Easing.OutCubic } }
        subTextColor: page.controller ? page.controller.subTextColor : 0
        subBgColor: page.controller ? page.controller.subBgColor : 2
        subFont: page.controller ? page.controller.subFont : 1
        subSize: page.controller ? Math.trunc(page.controller.subSize) : 30
        subMargin: page.controller ? Math.trunc(page.controller.subMargin) : 69
        speedIndex: page.controller ? page.controller.speedIndex : 1
        onSubTextColorChosen: index => page.controller.updateSubtitleView(index, -1, -1, -1, -1)
        onSubBgColorChosen: index => page.controller.updateSubtitleView(-1, index, -1, -1, -1)
        onSubFontChosen: index => page.controller.updateSubtitleView(-1, -1, index, -1, -1)
        onSubSizeMoved: size => page.controller.updateSubtitleView(-1, -1, -1, size, -1)
        onSubMarginMoved: margin => page.controller.updateSubtitleView(-1, -1, -1, -1, margin)
        onSpeedChosen: (index, rate) => page.controller.chooseStoredSpeed(index)
        onReset: page.controller.resetSubtitleSettings()
        onClose: page.controls.setShowSettings(false)
    }

    // 6. While locked, only the way out of the lock.
    PlayerIconButton {
        objectName: "unlockButton"
        visible: page.locked
        x: 24
        y: 24
        asset: "player_lock"
        tooltip: "باز کردن قفل"
        tooltipBelow: true
        onClicked: page.controls.changeLockState()
    }

    // 7. Waiting for the stream.
    Spinner {
        objectName: "playerBuffering"
        anchors.centerIn: parent
        running: page.player !== null && page.player.buffering
        visible: running
        size: 44
        stroke: 3.5
        color: "white"
    }

    PlayerAnchorMenu {
        id: anchorMenu
        backdrop: scenery
        onChosen: index => {
            const answer = page._menuAnswer
            page._menuAnswer = null
            if (answer)
                answer(index)
            page._popupClosed()
        }
    }

    FileDialog {
        id: subtitleFileDialog
        objectName: "subtitleFileDialog"
        fileMode: FileDialog.OpenFile
        nameFilters: page.controller ? page.controller.subtitleFileFilters() : []
        onAccepted: if (page.controller) page.controller.loadSubtitleFile(selectedFile)
    }

    PlayerSeasonsAlert {
        id: seasonsAlert
        backdrop: scenery
        onClosed: page._popupClosed()
    }

    PlayerResumeAlert {
        id: resumeAlert
        onAnswered: resume => { if (page.controller) page.controller.answerResume(resume) }
        onKeptAside: if (page.controller) page.controller.setResumeAside()
        onClosed: page._popupClosed()
    }
}
