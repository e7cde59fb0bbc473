/*
 * Owns the player, the bloc and the helper parts of one player page, and wires them together.
 * start() launches the opening of the file and routes the player's reports to the opening,
 * progress and menu parts, whose signals are passed on to the page. Leaving has three routes:
 * requestLeave() saves progress and then tells the page, the destructor hands the player to a
 * background task, and finishBeforeQuit() saves while the application is still whole. Full-screen
 * state is kept here too, so that each way out of the page can restore the window.
 */
#include "screen/player/player_screen_state.h"

#include "core/bloc.h"
#include "platform/screen_saver_inhibitor.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_rules.h"

#include <QCoreApplication>

// Members are initialised in the order the class declares them, not in the order of this list. The
// source and the player must exist before the parts that take raw pointers to them, and progress
// must copy the calls before the opening part moves them away.
PlayerScreenState::PlayerScreenState(PlayerArgs args, std::unique_ptr<PlayerBloc> bloc, PlayerScreenParts parts,
                                     QObject *parent)
    : QObject(parent), m_bloc(std::move(bloc)), m_player(std::move(parts.player)),
      m_inhibitor(std::move(parts.inhibitor)), m_source(std::make_unique<PlayerSource>(std::move(args))),
      m_progress(std::make_unique<PlayerWatchProgress>(m_source.get(), m_player.get(), m_bloc.get(), parts.calls,
                                                       parts.progressInterval)),
      m_menus(std::make_unique<PlayerMenus>(m_source.get(), m_player.get(), m_bloc.get())),
      m_opening(std::make_unique<PlayerOpening>(m_source.get(), m_player.get(), std::move(parts.calls),
                                                m_progress.get(), m_menus.get(),
                                                PlayerOpening::Waits{parts.openWait, parts.switchWait, parts.seekWait}))
{
    m_timeToastTimer.setInterval(3000);
    m_timeToastTimer.setSingleShot(true);
    connect(&m_timeToastTimer, &QTimer::timeout, this, [this] {
        m_timeToast.clear();
        Q_EMIT timeToastChanged();
    });
    connect(m_source.get(), &PlayerSource::qualityChanged, this, &PlayerScreenState::qualityChanged);
    connect(m_opening.get(), &PlayerOpening::resumePromptRequested, this, &PlayerScreenState::resumePromptRequested);
    connect(m_opening.get(), &PlayerOpening::episodeChanged, this, &PlayerScreenState::episodeChanged);
    connect(m_opening.get(), &PlayerOpening::timeShown, this, &PlayerScreenState::showTime);
    connect(m_menus.get(), &PlayerMenus::trackListChanged, this, &PlayerScreenState::trackListChanged);
    connect(m_menus.get(), &PlayerMenus::speedChanged, this, &PlayerScreenState::speedChanged);
    connect(m_menus.get(), &PlayerMenus::subtitleStyleChanged, this, &PlayerScreenState::subtitleStyleChanged);
    connect(m_menus.get(), &PlayerMenus::subtitleTextChanged, this, &PlayerScreenState::subtitleTextChanged);
    PlayerControlsHooks hooks;
    // The hooks capture this object, so the controls must not outlive it; the destructor removes
    // them first.
    hooks.hasNextEpisode = [this] { return hasNextEpisode(); };
    hooks.toggleFullScreen = [this] { toggleFullScreenRequested(); };
    hooks.showTime = [this](qint64 ms) { showTime(ms); };
    m_controls = std::make_unique<PlayerControls>(m_player.get(), std::move(hooks), parts.controlsTiming);
}

PlayerScreenState::~PlayerScreenState()
{
    m_controls->stop();
    m_controls.reset();
    exitFullScreenIfNeeded();
    m_timeToastTimer.stop();
    // Released by hand, because the playing report that normally does it is disconnected below,
    // before the pause.
    if (m_inhibitor)
        m_inhibitor->setInhibited(false);
    if (m_bloc)
        m_bloc->close();
    if (!m_player)
        return;
    // Cut before pausing, so that the reports caused by the pause no longer reach the handlers of
    // a half-destroyed object.
    disconnect(m_player.get(), nullptr, this, nullptr);
    // Taken while the progress part and the player both still exist; the shared pointer lets the
    // save outlive this object.
    std::shared_ptr<PlayerWatchProgress::LastSave> lastSave = m_progress->lastSaveOnLeaving();
    m_player->pause();
    if (m_quitting) {
        // No loop runs any more to wait in: the engine goes now, before the services and
        // the process do (its handle is destroyed on the disposal pool, waited for at exit).
        m_player.reset();
        return;
    }
    // The parts go with this object; every wait of theirs finds them gone.
    fireAndForget(disposeInBackground(std::move(lastSave), std::move(m_player)));
}

void PlayerScreenState::finishBeforeQuit()
{
    if (m_quitting || !m_player)
        return;
    // Blocks a second run and also tells the destructor to drop the player directly instead of
    // starting a background task.
    m_quitting = true;
    m_controls->stop();
    m_player->pause();
    // Run while the page and every service still stand; the window may already be closed.
    if (!m_progress->finishLastSaveBeforeQuit(std::chrono::seconds(3)))
        qWarning("the last save of the player did not finish before the application quit");
}

// Both arguments are taken by value and live in the coroutine, which therefore needs nothing from
// the destroyed page. The player is released only once the wait for the save is over.
QCoro::Task<> PlayerScreenState::disposeInBackground(std::shared_ptr<PlayerWatchProgress::LastSave> lastSave,
                                                     std::unique_ptr<PlayerBackend> player)
{
    co_await PlayerWatchProgress::waitFor(std::move(lastSave));
    player.reset();
}

void PlayerScreenState::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    // The page is leaving its window (it may go before this object does): the window
    // leaves full screen with it.
    exitFullScreenIfNeeded();
    // Replaced only after the call above, which acts on the window stored so far.
    m_window = window;
    Q_EMIT windowChanged();
}

void PlayerScreenState::start()
{
    // A second call would connect every report twice, so only the first one with a player does
    // anything.
    if (m_started || !m_player)
        return;
    m_started = true;
    if (m_bloc)
        m_bloc->getSubDefaults();
    // Neither task is awaited, so start() can return before the file is open or the watched
    // episodes are loaded.
    fireAndForget(m_opening->initPlayback());
    fireAndForget(m_progress->loadWatchedEpisodes());

    // Closing the window ends the application's loop: the last save runs then, before the
    // pages and services are torn down.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &PlayerScreenState::finishBeforeQuit);

    PlayerBackend *player = m_player.get();
    // Connected to this object alone, so that the disposal cuts them all at once.
    connect(player, &PlayerBackend::durationChanged, this,
            [this](qint64 duration) { m_progress->onDuration(duration); });
    connect(player, &PlayerBackend::positionChanged, this, [this](qint64 position) {
        m_opening->onPosition(position);
        m_progress->onPosition(position);
    });
    // The screen saver is held off only during playback and may start again on pause.
    connect(player, &PlayerBackend::playingChanged, this, [this](bool playing) {
        if (m_inhibitor)
            m_inhibitor->setInhibited(playing);
    });
    connect(player, &PlayerBackend::completedChanged, this,
            [this](bool completed) { m_progress->onCompleted(completed); });
    connect(player, &PlayerBackend::tracksChanged, this,
            [this](const QList<PlayerTrack> &audio, const QList<PlayerTrack> &subtitles) {
                m_menus->onTracks(audio, subtitles);
            });
    connect(player, &PlayerBackend::subtitleLinesChanged, this,
            [this](const QStringList &lines) { m_menus->onSubtitleLines(lines); });
    m_progress->restartProgressTimer();
}

QString PlayerScreenState::displayTitle() const { return PlayerView::clearTitle(args().post().title); }

QString PlayerScreenState::displaySubtitle() const
{
    const PostDetails &post = args().post();
    // Films and posts without a season list have no second line, and the list must be present
    // before it is dereferenced below.
    if (!isSeries() || !post.seriesDlbox)
        return {};
    return PlayerView::seasonEpisodeLine(*post.seriesDlbox, type(), seasonIndex(), episodeIndex());
}

void PlayerScreenState::showTime(qint64 ms)
{
    m_timeToast = PlayerView::formatPlayerDuration(ms);
    Q_EMIT timeToastChanged();
    // Starting a running timer begins its interval again, so during repeated seeks the toast stays
    // until three seconds after the last one.
    m_timeToastTimer.start();
}

void PlayerScreenState::chooseQuality(int index, bool wasPlaying)
{
    // The menus decide whether the index stands for a quality; any other index is ignored.
    if (m_menus->isQualityChoice(index))
        fireAndForget(m_opening->onQualityChosen(index, wasPlaying));
}

void PlayerScreenState::skipToNextEpisode()
{
    // Without a next episode there is no target and the current one plays on. The type stays the
    // same across the skip.
    if (const auto target = m_source->nextEpisode())
        onEpisodeSelected(target->first, target->second, type());
}

void PlayerScreenState::onEpisodeSelected(int season, int episode, MovieType type)
{
    // Choosing the episode that is already open must not restart it.
    if (m_source->isCurrent(season, episode))
        return;
    // The button belongs to the old file, so it goes before the new one opens.
    m_controls->resetNextEpisode();
    m_opening->openEpisode(season, episode, type);
}

// --- leaving and full screen -----------------------------------------------------------

void PlayerScreenState::requestLeave() { fireAndForget(leavePlayer()); }

QCoro::Task<> PlayerScreenState::leavePlayer()
{
    // The page may be destroyed while the save is awaited. After that every member access would be
    // invalid, so the pointer is checked before anything else is touched.
    const QPointer<PlayerScreenState> alive(this);
    co_await m_progress->flushWatchProgress();
    if (!alive)
        co_return;
    exitFullScreenIfNeeded();
    // Sent last, when progress is flushed and the window is restored, so the receiver may remove
    // the page at once.
    Q_EMIT leaveFinished();
}

void PlayerScreenState::toggleFullScreenRequested() { fireAndForget(toggleFullScreen()); }

QCoro::Task<> PlayerScreenState::toggleFullScreen()
{
    const bool target = !m_isFullScreen;
    if (m_window) {
        if (target) {
            // Must be read before the switch, since afterwards the window would report full screen
            // as its state.
            m_visibilityBeforeFullScreen = m_window->visibility();
            m_window->showFullScreen();
        } else if (m_visibilityBeforeFullScreen == QWindow::Maximized) {
            // Only a maximized window gets its old state back; every other earlier state returns
            // as a normal window.
            m_window->showMaximized();
        } else {
            m_window->showNormal();
        }
    }
    // The flag follows the request even without a window, so the page's property still changes.
    m_isFullScreen = target;
    Q_EMIT isFullScreenChanged();
    // Nothing is awaited here; this statement is what makes the function a coroutine.
    co_return;
}

void PlayerScreenState::exitFullScreenIfNeeded()
{
    // Several leaving paths call this one after another. The check makes the later calls do
    // nothing, so a window the user has since resized is left alone.
    if (!m_isFullScreen)
        return;
    if (m_window) {
        if (m_visibilityBeforeFullScreen == QWindow::Maximized)
            m_window->showMaximized();
        else
            m_window->showNormal();
    }
    m_isFullScreen = false;
    Q_EMIT isFullScreenChanged();
}
