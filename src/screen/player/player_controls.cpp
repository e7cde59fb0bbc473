/*
 * Turns keys, pointer moves and the player's own reports into overlay state and player commands.
 * One single-shot timer hides the controls; pointer activity restarts it, and a visible
 * next-episode button keeps it stopped. Key seeks pass through a small queue of one sent target
 * and one waiting target, so that a held key cannot flood the player. The private setters emit
 * only when a value really changes, which lets frequent position reports run through them cheaply.
 * After stop() the hide timer is not started again and no waiting seek is sent.
 */
#include "screen/player/player_controls.h"

#include <algorithm>
#include <cstdlib>

PlayerControls::PlayerControls(PlayerBackend *player, PlayerControlsHooks hooks, Timing timing, QObject *parent)
    : QObject(parent), m_player(player), m_hooks(std::move(hooks))
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(timing.hide);
    // The state is checked again when the timer fires, because playback may have paused or the
    // settings may have opened since it was started. In those cases the controls simply stay.
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (!m_stopped && m_player && m_player->isPlaying() && !m_showSettings && !m_showNextEpisode)
            setControlsShown(false);
    });
    m_aspectToastTimer.setSingleShot(true);
    m_aspectToastTimer.setInterval(timing.aspectToast);
    connect(&m_aspectToastTimer, &QTimer::timeout, this, [this] {
        m_aspectToast.clear();
        Q_EMIT aspectToastChanged();
    });
    m_seekSettleTimer.setSingleShot(true);
    m_seekSettleTimer.setInterval(timing.seekSettle);
    connect(&m_seekSettleTimer, &QTimer::timeout, this, &PlayerControls::onSeekSettled);
    // Without a player the object still answers its getters, but no report is connected and the
    // hide timer stays idle.
    if (!player)
        return;
    m_volume = std::clamp(player->volume(), 0.0, 100.0);
    connect(player, &PlayerBackend::playingChanged, this, [this](bool playing) {
        if (playing)
            hideController();
        else
            m_hideTimer.stop();
        updateNextEpisodeButtonVisibility();
    });
    // A full key step lies 10 s away, so reports from before the seek fall outside the 2 s window
    // and do not confirm it early.
    connect(player, &PlayerBackend::positionChanged, this, [this](qint64 position) {
        // A report near the sent target confirms the seek.
        if (m_seekInFlight && std::llabs(position - *m_seekInFlight) < 2000)
            onSeekSettled();
        updateNextEpisodeButtonVisibility();
    });
    connect(player, &PlayerBackend::durationChanged, this, &PlayerControls::updateNextEpisodeButtonVisibility);
    connect(player, &PlayerBackend::volumeChanged, this, [this](double volume) {
        const double clamped = std::clamp(volume, 0.0, 100.0);
        // setVolume() stores its value itself, so the player's echo of the same level causes no
        // second signal.
        if (clamped != m_volume) {
            m_volume = clamped;
            Q_EMIT volumeChanged();
        }
    });
    hideController();
}

bool PlayerControls::handleKey(int key)
{
    switch (key) {
        case Qt::Key_Space:
            togglePlayPause();
            return true;
        // Full screen can be toggled while locked, unlike play and seeking.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            onFullScreenPointerToggle();
            return true;
        case Qt::Key_Left:
            // The key counts as taken even when locked, so the page does not act on it in another
            // way.
            if (!m_locked) {
                replay10();
                onPointerActivity();
            }
            return true;
        case Qt::Key_Right:
            if (!m_locked) {
                forward10();
                onPointerActivity();
            }
            return true;
        default:
            return false;
    }
}

void PlayerControls::togglePlayPause()
{
    if (m_locked || !m_player)
        return;
    // With the settings open, the first press only closes the panel and playback stays as it was.
    if (m_showSettings) {
        setShowSettings(false);
        return;
    }
    m_player->playOrPause();
    onPointerActivity();
}

void PlayerControls::onPointerActivity()
{
    if (m_locked)
        return;
    setControlsShown(true);
    hideController();
}

void PlayerControls::hideController()
{
    // Stopping first gives every call a full new interval.
    m_hideTimer.stop();
    if (!m_showNextEpisode && !m_stopped)
        m_hideTimer.start();
}

void PlayerControls::onFullScreenPointerToggle()
{
    if (m_hooks.toggleFullScreen)
        m_hooks.toggleFullScreen();
    onPointerActivity();
}

void PlayerControls::forward10() { seekBy(10'000); }

void PlayerControls::replay10() { seekBy(-10'000); }

void PlayerControls::seekBy(qint64 stepMs)
{
    if (!m_player)
        return;
    // Held keys repeat faster than a seek completes: step from the newest target and keep
    // at most one seek waiting behind the one in flight.
    const qint64 from = m_seekWaiting.value_or(m_seekInFlight.value_or(m_player->position()));
    // Pressing forward three times at 50 s sends 60 s at once, then stores 70 s and replaces it
    // with 80 s. When 60 s settles, 80 s is sent and 70 s is never requested.
    const qint64 target =
        stepMs > 0 ? PlayerView::forwardTarget(from, m_player->duration()) : PlayerView::replayTarget(from);
    if (m_hooks.showTime)
        m_hooks.showTime(target);
    if (m_seekInFlight)
        m_seekWaiting = target;
    else
        sendSeek(target);
}

void PlayerControls::sendSeek(qint64 targetMs)
{
    m_seekInFlight = targetMs;
    m_seekSettleTimer.start();
    m_player->seek(targetMs);
}

// Reached by a close position report or, failing that, by the settle timer, so an unconfirmed seek
// cannot block the queue.
void PlayerControls::onSeekSettled()
{
    m_seekSettleTimer.stop();
    m_seekInFlight.reset();
    // The waiting target is taken out before it is sent, otherwise it would be sent again at the
    // next settle.
    if (const auto waiting = std::exchange(m_seekWaiting, std::nullopt); waiting && m_player && !m_stopped)
        sendSeek(*waiting);
}

void PlayerControls::seekToRatio(double ratio)
{
    if (!m_player)
        return;
    const qint64 target = PlayerView::seekBarTarget(ratio, m_player->duration());
    if (m_hooks.showTime)
        m_hooks.showTime(target);
    // A seek-bar jump goes straight to the player and does not use the key-seek queue.
    m_player->seek(target);
}

void PlayerControls::setVolume(double volume)
{
    const double clamped = std::clamp(volume, 0.0, 100.0);
    if (m_player)
        m_player->setVolume(clamped);
    if (clamped != m_volume) {
        m_volume = clamped;
        Q_EMIT volumeChanged();
    }
}

// The old level is not remembered: 35 becomes 0, and the next toggle gives 100.
void PlayerControls::toggleMute() { setVolume(PlayerView::volumeToggled(m_volume)); }

void PlayerControls::cycleAspectRatio()
{
    m_aspectToastTimer.stop();
    m_fit = PlayerView::nextFitMode(m_fit);
    m_aspectToast = PlayerView::fitModeName(m_fit);
    Q_EMIT fitChanged();
    Q_EMIT aspectToastChanged();
    m_aspectToastTimer.start();
}

void PlayerControls::changeLockState()
{
    m_locked = !m_locked;
    Q_EMIT lockedChanged();
    setControlsShown(false);
    if (m_locked)
        setNextEpisodeShown(false);
    setShowSettings(false);
    // Locking hid the button whatever the playback state, so unlocking has to work it out afresh;
    // this may bring the controls back too.
    if (!m_locked)
        updateNextEpisodeButtonVisibility();
    // The cursor depends on the lock as well as on the controls, and setControlsShown() is silent
    // when the controls were already hidden.
    Q_EMIT cursorVisibleChanged();
}

void PlayerControls::setShowSettings(bool show)
{
    if (show == m_showSettings)
        return;
    m_showSettings = show;
    Q_EMIT showSettingsChanged();
}

void PlayerControls::updateNextEpisodeButtonVisibility()
{
    if (!m_player)
        return;
    const bool hasNext = m_hooks.hasNextEpisode && m_hooks.hasNextEpisode();
    const bool show = PlayerView::nextEpisodeButtonShown(m_locked, m_player->isPlaying(), m_player->position(),
                                                         m_player->duration(), hasNext);
    // This runs on every position report. Without the early return each report would restart the
    // hide timer and the controls would never go.
    if (show == m_showNextEpisode)
        return;
    setNextEpisodeShown(show);
    if (show) {
        setControlsShown(true);
        // The controls stay up for as long as the button is offered; hideController() keeps to the
        // same rule.
        m_hideTimer.stop();
    } else {
        hideController();
    }
}

void PlayerControls::resetNextEpisode()
{
    if (m_showNextEpisode) {
        setNextEpisodeShown(false);
        hideController();
    }
}

void PlayerControls::stop()
{
    // The flag is needed besides stopping the timers, since a late call could otherwise start the
    // hide timer or send the waiting seek.
    m_stopped = true;
    m_hideTimer.stop();
    m_aspectToastTimer.stop();
    m_seekSettleTimer.stop();
}

void PlayerControls::setControlsShown(bool shown)
{
    if (shown == m_showControls)
        return;
    m_showControls = shown;
    Q_EMIT showControlsChanged();
    Q_EMIT cursorVisibleChanged();
}

void PlayerControls::setNextEpisodeShown(bool shown)
{
    if (shown == m_showNextEpisode)
        return;
    m_showNextEpisode = shown;
    Q_EMIT showNextEpisodeChanged();
}
