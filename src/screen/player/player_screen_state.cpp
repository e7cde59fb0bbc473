#include "screen/player/player_screen_state.h"

#include "core/bloc.h"
#include "platform/screen_saver_inhibitor.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_tracks.h"
#include "screen/player/player_view.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

// Whether the page is still shown, shared with every task of the page. The waits of the
// opening look again every few milliseconds: a signal emitted twice before its queued wake-up
// ran would wake a wait that is already gone.
struct PlayerScreenState::Life
{
    bool shown = true;

    // Until ready() holds, the page goes or the limit passes; whether it held.
    template <class Ready>
    QCoro::Task<bool> waitUntil(Ready ready, std::chrono::milliseconds limit = std::chrono::hours(24 * 365))
    {
        const QDeadlineTimer deadline(limit);
        while (shown && !ready()) {
            const qint64 left = deadline.remainingTime();
            if (left <= 0)
                co_return false;
            co_await QCoro::sleepFor(std::chrono::milliseconds(std::min<qint64>(left, 15)));
        }
        co_return shown;
    }
};

// The one last save of a page; later callers wait for it.
struct PlayerScreenState::FlushRun : QObject
{
    Q_OBJECT
public:
    bool done = false;
    void finish()
    {
        done = true;
        Q_EMIT finished();
    }
    QCoro::Task<> wait()
    {
        if (!done)
            co_await qCoro(this, &FlushRun::finished);
    }
Q_SIGNALS:
    void finished();
};

namespace {

// Less than this from where the opening left the file is not yet playback of its own: a
// first frame past 0, or a seek still landing.
constexpr qint64 kMovedMs = 1000;
// A seek has landed once the position reads this close to its target.
constexpr qint64 kSeekLandedMs = 1500;

template <class F>
QCoro::Task<> ignoringFailure(F step)
{
    try {
        co_await step();
    } catch (...) {
    }
}

} // namespace

PlayerScreenState::PlayerScreenState(PlayerArgs args, std::unique_ptr<PlayerBloc> bloc, PlayerScreenParts parts,
                                     QObject *parent)
    : QObject(parent),
      m_args(std::move(args)),
      m_bloc(std::move(bloc)),
      m_calls(std::move(parts.calls)),
      m_player(std::move(parts.player)),
      m_inhibitor(std::move(parts.inhibitor)),
      m_openWait(parts.openWait),
      m_switchWait(parts.switchWait),
      m_life(std::make_shared<Life>()),
      m_type(m_args.type()),
      m_seasonIndex(m_args.seasonIndex()),
      m_episodeIndex(m_args.episodeIndex())
{
    m_seekWait = parts.seekWait;
    m_progressTimer.setInterval(parts.progressInterval);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { spawn(tickWatchProgress()); });
    m_timeToastTimer.setInterval(3000);
    m_timeToastTimer.setSingleShot(true);
    connect(&m_timeToastTimer, &QTimer::timeout, this, [this] {
        m_timeToast.clear();
        Q_EMIT timeToastChanged();
    });
    if (m_bloc)
        connect(m_bloc.get(), &BlocBase::stateChanged, this, &PlayerScreenState::onBlocState);
    PlayerControlsHooks hooks;
    hooks.hasNextEpisode = [this] { return hasNextEpisode(); };
    hooks.toggleFullScreen = [this] { toggleFullScreenRequested(); };
    hooks.showTime = [this](qint64 ms) { showTime(ms); };
    m_controls = std::make_unique<PlayerControls>(m_player.get(), std::move(hooks), parts.controlsTiming);
}

PlayerScreenState::~PlayerScreenState()
{
    m_controls->stop();
    m_controls.reset();
    // Every wait of the page finds the page gone.
    m_life->shown = false;
    exitFullScreenIfNeeded();
    m_progressTimer.stop();
    m_timeToastTimer.stop();
    if (m_inhibitor)
        m_inhibitor->setInhibited(false);
    if (m_bloc)
        m_bloc->close();
    if (!m_player)
        return;
    disconnect(m_player.get(), nullptr, this, nullptr);
    std::shared_ptr<FlushRun> run = m_flush;
    if (!run) {
        // The last save, from what the page holds now.
        m_progressFlushed = true;
        run = std::make_shared<FlushRun>();
        std::optional<WatchData> last;
        if (!isLocal() && !m_thresholdReached) {
            WatchData row = buildWatchData();
            if (isWorthSaving(row.time, row.duration))
                last = row;
        }
        if (isLocal()) {
            run->finish();
        } else {
            fireAndForget([](PlayerCalls calls, std::optional<WatchData> row,
                             std::shared_ptr<FlushRun> run) -> QCoro::Task<> {
                co_await runFlush(std::move(calls), std::move(row));
                run->finish();
            }(m_calls, std::move(last), run));
        }
    }
    m_player->pause();
    fireAndForget(disposeInBackground(std::move(run), std::move(m_player)));
}

QCoro::Task<> PlayerScreenState::disposeInBackground(std::shared_ptr<FlushRun> run,
                                                     std::unique_ptr<PlayerBackend> player)
{
    co_await run->wait();
    player.reset();
}

void PlayerScreenState::spawn(QCoro::Task<> task)
{
    fireAndForget(std::move(task));
}

void PlayerScreenState::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    // The page is leaving its window (it may go before this object does): the window
    // leaves full screen with it.
    exitFullScreenIfNeeded();
    m_window = window;
    Q_EMIT windowChanged();
}

bool PlayerScreenState::isSeries() const
{
    return m_args.post().type == QLatin1String("series");
}

void PlayerScreenState::start()
{
    if (m_started || !m_player)
        return;
    m_started = true;
    if (m_bloc)
        m_bloc->getSubDefaults();
    spawn(initPlayback());
    spawn(loadWatchedEpisodes());

    PlayerBackend *player = m_player.get();
    connect(player, &PlayerBackend::durationChanged, this, [this](qint64 duration) {
        m_duration = duration;
        if (duration > 0 && !m_videoReady) {
            m_videoReady = true;
            spawn(onVideoReady());
        }
    });
    connect(player, &PlayerBackend::positionChanged, this, [this](qint64 position) {
        m_position = position;
        if (m_openingDone && !m_moved && std::abs(position - m_openedAt) >= kMovedMs)
            m_moved = true;
    });
    connect(player, &PlayerBackend::playingChanged, this, [this](bool playing) {
        m_isPlaying = playing;
        if (m_inhibitor)
            m_inhibitor->setInhibited(playing);
    });
    connect(player, &PlayerBackend::completedChanged, this, [this](bool completed) {
        if (completed)
            spawn(onReachedWatchThreshold());
    });
    connect(player, &PlayerBackend::tracksChanged, this, &PlayerScreenState::onTracks);
    connect(player, &PlayerBackend::subtitleLinesChanged, this, [this](const QStringList &lines) {
        const QString text = PlayerTracks::subtitleText(lines);
        if (text != m_subtitleText) {
            m_subtitleText = text;
            Q_EMIT subtitleTextChanged();
        }
    });
    restartProgressTimer();
}

void PlayerScreenState::restartProgressTimer()
{
    m_progressTimer.stop();
    m_progressTimer.start();
}

void PlayerScreenState::onBlocState()
{
    const PlayerBlocState &state = m_bloc->state();
    if (state.kind == PlayerBlocState::PlayerSaveWatchingEpisodeSuccess) {
        m_watchingEpisode = state.episode;
    } else if (state.kind == PlayerBlocState::PlayerGetSubDefaultsSuccess) {
        // Shown as read; nothing is written back.
        applySubtitleStyle(state.subDefaults);
        m_speedIndex = state.subDefaults.videoSpeed;
        setRate(PlayerTracks::storedSpeed(m_speedIndex));
    }
}

void PlayerScreenState::setRate(double rate)
{
    m_rate = rate;
    if (m_player)
        m_player->setRate(rate);
    Q_EMIT speedChanged();
}

void PlayerScreenState::applySubtitleStyle(const PlayerSubDefaults &values)
{
    m_subTextColor = values.subTextColor;
    m_subBgColor = values.subBgColor;
    m_subFont = values.subFont;
    m_subSize = values.subSize;
    m_subMargin = values.subMargin;
    Q_EMIT subtitleStyleChanged();
}

QColor PlayerScreenState::subTextColorValue() const
{
    return PlayerTracks::subTextColor(m_subTextColor);
}

QColor PlayerScreenState::subBgColorValue() const
{
    return PlayerTracks::subBgColor(m_subBgColor);
}

QString PlayerScreenState::subFontFamily() const
{
    return PlayerTracks::subFontFamily(m_subFont);
}

void PlayerScreenState::updateSubtitleView(int textColor, int bgColor, int font, int size, int margin)
{
    auto keep = [](int given, auto current) { return given >= 0 ? given : int(current); };
    PlayerSubDefaults values;
    values.subTextColor = keep(textColor, m_subTextColor);
    values.subBgColor = keep(bgColor, m_subBgColor);
    values.subFont = keep(font, m_subFont);
    values.subSize = keep(size, m_subSize);
    values.subMargin = keep(margin, m_subMargin);
    applySubtitleStyle(values);
    if (m_bloc)
        m_bloc->add(PlayerSetSubDefaultsEvent{values.subTextColor, values.subBgColor, values.subFont, values.subSize,
                                              values.subMargin, m_speedIndex});
}

void PlayerScreenState::resetSubtitleSettings()
{
    const PlayerSubDefaults reset; // white, transparent, vazir, 30, 69, 1.0x
    if (m_bloc)
        m_bloc->add(PlayerSetSubDefaultsEvent{reset.subTextColor, reset.subBgColor, reset.subFont, reset.subSize,
                                              reset.subMargin, reset.videoSpeed});
    applySubtitleStyle(reset);
    m_speedIndex = reset.videoSpeed;
    setRate(1.0);
}

QString PlayerScreenState::displayTitle() const
{
    return PlayerView::clearTitle(m_args.post().title);
}

QString PlayerScreenState::displaySubtitle() const
{
    const PostDetails &post = m_args.post();
    if (!isSeries() || !post.seriesDlbox)
        return {};
    return PlayerView::seasonEpisodeLine(*post.seriesDlbox, m_type, m_seasonIndex, m_episodeIndex);
}

int PlayerScreenState::usableAudioCount() const
{
    return int(PlayerTracks::usable(m_audioTracks).size());
}

namespace {
QStringList trackLabels(const QList<PlayerTrack> &tracks)
{
    QStringList labels;
    for (const PlayerTrack &track : tracks)
        labels << PlayerTracks::trackDisplayName(track.title, track.language, track.id);
    return labels;
}
} // namespace

QStringList PlayerScreenState::audioMenuLabels() const
{
    return trackLabels(PlayerTracks::usable(m_audioTracks));
}

int PlayerScreenState::audioMenuIndex() const
{
    const QList<PlayerTrack> usable = PlayerTracks::usable(m_audioTracks);
    const QString current = m_player ? m_player->audioTrack() : QString();
    for (int i = 0; i < usable.size(); ++i)
        if (usable[i].id == current)
            return i;
    return usable.isEmpty() ? -1 : 0;
}

void PlayerScreenState::chooseAudioTrack(int index)
{
    const QList<PlayerTrack> usable = PlayerTracks::usable(m_audioTracks);
    if (!m_player || index < 0 || index >= usable.size() || usable[index].id == m_player->audioTrack())
        return;
    m_player->setAudioTrack(usable[index].id);
}

QStringList PlayerScreenState::subtitleMenuLabels() const
{
    return trackLabels(PlayerTracks::usable(m_subtitleTracks));
}

int PlayerScreenState::subtitleMenuIndex() const
{
    const int count = int(PlayerTracks::usable(m_subtitleTracks).size());
    const int index = m_player ? usableTrackIndex(m_subtitleTracks, m_player->subtitleTrack()) : -1;
    return index >= 0 ? index : (count > 0 ? 0 : -1);
}

void PlayerScreenState::chooseSubtitleTrack(int index)
{
    const QList<PlayerTrack> usable = PlayerTracks::usable(m_subtitleTracks);
    if (!m_player || index < 0 || index >= usable.size() || usable[index].id == m_player->subtitleTrack())
        return;
    m_player->setSubtitleTrack(usable[index].id);
}

bool PlayerScreenState::loadSubtitleFile(const QUrl &file)
{
    if (!m_player || !file.isLocalFile())
        return false;
    const QString path = file.toLocalFile();
    if (!PlayerTracks::isSubtitleFileName(path))
        return false;
    m_player->addSubtitleFile(path, QUrl::fromLocalFile(path).fileName());
    return true;
}

QStringList PlayerScreenState::qualityLabels() const
{
    if (isLocal())
        return {};
    const PostDetails &post = m_args.post();
    if (isSeries()) {
        if (!post.seriesDlbox || m_seasonIndex < 0 || m_seasonIndex >= post.seriesDlbox->size())
            return {};
        return post.seriesDlbox->at(m_seasonIndex).items.getAllQualities(m_type, m_episodeIndex);
    }
    return post.moviesDlbox ? post.moviesDlbox->getQualities(m_type) : QStringList();
}

int PlayerScreenState::qualityMenuIndex() const
{
    const int count = int(qualityLabels().size());
    return count > 0 ? std::clamp(m_qualityIndex, 0, count - 1) : -1;
}

void PlayerScreenState::chooseQuality(int index, bool wasPlaying)
{
    if (index < 0 || index >= qualityLabels().size())
        return;
    spawn(onQualityChosen(index, wasPlaying));
}

bool PlayerScreenState::isEpisodeWatched(int season, int episode) const
{
    return std::any_of(m_watchedEpisodes.begin(), m_watchedEpisodes.end(),
                       [&](const WatchedEpisode &row) { return row.season == season && row.episode == episode; });
}

bool PlayerScreenState::pauseForMenu()
{
    if (!m_player || !m_player->isPlaying())
        return false;
    m_player->pause();
    return true;
}

void PlayerScreenState::resumeAfterMenu(bool wasPlaying)
{
    if (wasPlaying && m_player && m_life->shown)
        m_player->play();
}

QStringList PlayerScreenState::subtitleFileFilters() const
{
    return PlayerTracks::subtitleFileFilters();
}

QStringList PlayerScreenState::speedMenuLabels() const
{
    return PlayerTracks::menuSpeedLabels();
}

int PlayerScreenState::speedMenuIndex() const
{
    return PlayerTracks::speedMenuIndex(m_rate);
}

void PlayerScreenState::chooseStoredSpeed(int index)
{
    if (index < 0 || index > 4)
        return;
    m_speedIndex = index;
    if (m_bloc)
        m_bloc->add(PlayerSetSubDefaultsEvent{{}, {}, {}, {}, {}, index});
    setRate(PlayerTracks::storedSpeed(index));
}

void PlayerScreenState::onTracks(const QList<PlayerTrack> &audio, const QList<PlayerTrack> &subtitles)
{
    m_audioTracks = audio;
    m_subtitleTracks = subtitles;
    m_tracksReady = true;
    Q_EMIT trackListChanged();
    // Once per file, so a track the user picked (or a subtitle file added) stays selected.
    if (m_defaultTracksChosen || (PlayerTracks::usable(audio).isEmpty() && PlayerTracks::usable(subtitles).isEmpty()))
        return;
    m_defaultTracksChosen = true;
    if (const auto id = PlayerTracks::defaultTrackId(subtitles))
        m_player->setSubtitleTrack(*id);
    if (const auto id = PlayerTracks::defaultTrackId(audio))
        m_player->setAudioTrack(*id);
}

void PlayerScreenState::chooseSpeed(int menuIndex)
{
    const QList<double> &speeds = PlayerTracks::menuSpeeds();
    if (menuIndex < 0 || menuIndex >= speeds.size())
        return;
    const double rate = speeds[menuIndex];
    if (const auto stored = PlayerTracks::storedIndexOf(rate)) {
        m_speedIndex = *stored;
        if (m_bloc)
            m_bloc->add(PlayerSetSubDefaultsEvent{{}, {}, {}, {}, {}, *stored});
    }
    setRate(rate);
}

std::optional<std::pair<int, int>> PlayerScreenState::nextEpisodeTarget(const QList<Season> &seasons, MovieType type,
                                                                         int season, int episode)
{
    // Counted over the playing version's own episodes: a position another version alone has
    // would have no file to open.
    if (season < 0 || season >= seasons.size())
        return std::nullopt;
    if (episode + 1 < seasons[season].items.episodeCount(type))
        return std::pair{season, episode + 1};
    if (season + 1 < seasons.size() && seasons[season + 1].items.episodeCount(type) > 0)
        return std::pair{season + 1, 0};
    return std::nullopt;
}

std::optional<std::pair<int, int>> PlayerScreenState::nextEpisode() const
{
    const PostDetails &post = m_args.post();
    if (!isSeries() || !post.seriesDlbox)
        return std::nullopt;
    return nextEpisodeTarget(*post.seriesDlbox, m_type, m_seasonIndex, m_episodeIndex);
}

bool PlayerScreenState::hasNextEpisode() const
{
    return nextEpisode().has_value();
}

void PlayerScreenState::skipToNextEpisode()
{
    if (const auto target = nextEpisode())
        onEpisodeSelected(target->first, target->second, m_type);
}

void PlayerScreenState::onEpisodeSelected(int season, int episode, MovieType type)
{
    if (season == m_seasonIndex && episode == m_episodeIndex)
        return;
    m_seasonIndex = season;
    m_episodeIndex = episode;
    m_type = type;
    m_qualityIndex = -1;
    m_videoReady = false;
    m_thresholdReached = false;
    m_defaultTracksChosen = false;
    m_watchingEpisode.reset();
    m_watchData.reset();
    m_controls->resetNextEpisode();
    restartProgressTimer();
    m_player->stop();
    // Played from its start with no question: its own playback counts from 0.
    m_openingDone = true;
    m_moved = false;
    m_openedAt = 0;
    // The new episode starts at its beginning, without the resume question.
    const QString address = openableAddress(getPlayLink());
    Q_EMIT episodeChanged();
    if (!address.isEmpty())
        m_player->open(address, true);
}

// --- opening -------------------------------------------------------------------------

QString PlayerScreenState::linkFor(int qualityIndex) const
{
    const PostDetails &post = m_args.post();
    if (isSeries()) {
        if (!post.seriesDlbox || m_seasonIndex < 0 || m_seasonIndex >= post.seriesDlbox->size())
            return {};
        return post.seriesDlbox->at(m_seasonIndex).items.getLink(m_type, m_episodeIndex, qualityIndex);
    }
    if (!post.moviesDlbox)
        return {};
    return post.moviesDlbox->getLink(m_type, qualityIndex);
}

QString PlayerScreenState::qualityCodeFor(int qualityIndex) const
{
    const PostDetails &post = m_args.post();
    if (isSeries()) {
        if (!post.seriesDlbox || m_seasonIndex < 0 || m_seasonIndex >= post.seriesDlbox->size())
            return {};
        return post.seriesDlbox->at(m_seasonIndex).items.getEpisodeInfo(m_type, m_episodeIndex, qualityIndex).qualityCode;
    }
    if (!post.moviesDlbox)
        return {};
    return post.moviesDlbox->getItemInfo(m_type, qualityIndex).qualityCode;
}

QString PlayerScreenState::getPlayLink()
{
    if (isLocal())
        return QUrl::fromLocalFile(m_args.filePathText()).toString();
    const PostDetails &post = m_args.post();
    if (m_qualityIndex == -1) {
        if (isSeries()) {
            if (!post.seriesDlbox || m_seasonIndex < 0 || m_seasonIndex >= post.seriesDlbox->size())
                return {};
            m_qualityIndex = post.seriesDlbox->at(m_seasonIndex).items.getDefaultQualityIndex(m_type, m_episodeIndex,
                                                                                              m_defaultQuality);
        } else {
            if (!post.moviesDlbox)
                return {};
            m_qualityIndex = m_seasonIndex >= 0 ? m_seasonIndex
                                                : post.moviesDlbox->getDefaultQualityIndex(m_type, m_defaultQuality);
        }
    }
    m_qualityCode = qualityCodeFor(m_qualityIndex);
    Q_EMIT qualityChanged();
    return linkFor(m_qualityIndex);
}

QString PlayerScreenState::openableAddress(const QString &link) const
{
    if (isLocal()) {
        // Only the file being played, by its path.
        const QUrl url(link);
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        return !path.isEmpty() && path == m_args.filePathText() && PlayerBackend::isOpenable(path) ? path : QString();
    }
    const QString scheme = QUrl(link).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return PlayerBackend::isOpenable(link) ? link : QString();
}

QCoro::Task<bool> PlayerScreenState::waitForDuration(std::chrono::milliseconds limit)
{
    const std::shared_ptr<Life> life = m_life;
    co_return co_await life->waitUntil([this] { return m_player->duration() > 0; }, limit);
}

QCoro::Task<PlayerScreenState::ResumeAnswer> PlayerScreenState::askResume()
{
    const std::shared_ptr<Life> life = m_life;
    m_resumeAnswer.reset();
    Q_EMIT resumePromptRequested();
    if (!co_await life->waitUntil([this] { return m_resumeAnswer.has_value(); }))
        co_return ResumeAnswer::Restart;
    co_return *m_resumeAnswer;
}

void PlayerScreenState::answerResume(bool resume)
{
    m_resumeAnswer = resume ? ResumeAnswer::Continue : ResumeAnswer::Restart;
}

void PlayerScreenState::setResumeAside()
{
    m_resumeAnswer = ResumeAnswer::Aside;
}

QCoro::Task<> PlayerScreenState::waitForPositionNear(qint64 target, std::chrono::milliseconds limit)
{
    const std::shared_ptr<Life> life = m_life;
    co_await life->waitUntil([this, target] { return std::abs(m_player->position() - target) <= kSeekLandedMs; },
                             limit);
}

void PlayerScreenState::beginOpening()
{
    m_openingDone = false;
    m_moved = false;
}

void PlayerScreenState::finishOpening()
{
    m_openedAt = m_player->position();
    m_openingDone = true;
    m_moved = false;
}

bool PlayerScreenState::isWorthSaving(qint64 time, qint64 duration) const
{
    if (!m_openingDone || !m_moved || time <= 0)
        return false;
    // A time below duration / 1000 would be read back as seconds.
    return duration <= 0 || time >= duration / 1000;
}

QCoro::Task<> PlayerScreenState::initPlayback()
{
    const std::shared_ptr<Life> life = m_life;
    const qint64 postId = m_args.post().id;
    try {
        const int quality = co_await m_calls.getDefaultPlaybackQuality();
        if (!life->shown)
            co_return;
        m_defaultQuality = quality;
        if (!isLocal()) {
            const DataState<WatchData> record = co_await m_calls.getWatchData(postId, recordSeason(), m_episodeIndex);
            if (!life->shown || record.isError())
                co_return;
            m_watchData = record.data();
            const DataState<NoData> opened = co_await m_calls.saveWatchedMovie(WatchedMovie{postId, m_calls.now()});
            if (!life->shown || opened.isError())
                co_return;
        }
        const QString address = openableAddress(getPlayLink());
        if (address.isEmpty())
            co_return;
        m_player->open(address, false);
        co_await waitForDuration(m_openWait);
        if (!life->shown)
            co_return;
        qint64 seekedTo = -1;
        if (!isLocal() && m_watchData && m_watchData->time > 0) {
            const ResumeAnswer answer = m_args.autoResume() ? ResumeAnswer::Continue : co_await askResume();
            if (!life->shown)
                co_return;
            if (answer == ResumeAnswer::Continue) {
                const qint64 at = resumePositionFromWatchData(*m_watchData);
                if (at > 0) {
                    m_player->seek(at);
                    showTime(at);
                    seekedTo = at;
                }
            } else if (answer == ResumeAnswer::Restart) {
                WatchData reset = *m_watchData;
                reset.time = 0;
                reset.id = postId;
                reset.type = m_type;
                reset.season = recordSeason();
                reset.episode = m_episodeIndex;
                reset.updatedAt = 0;
                reset.isSavedRemotely = false;
                co_await m_calls.saveWatchData(reset);
                if (!life->shown)
                    co_return;
                m_watchData.reset();
            }
        }
        m_player->play();
        if (seekedTo >= 0) {
            co_await waitForPositionNear(seekedTo, m_seekWait);
            if (!life->shown)
                co_return;
        }
        finishOpening();
    } catch (...) {
        // A failing step ends the opening; the page stays with its controls.
    }
}

qint64 PlayerScreenState::resumePositionFromWatchData(const WatchData &record)
{
    if (record.time <= 0)
        return 0;
    qint64 at = record.duration > 0 && record.time < record.duration / 1000 ? record.time * 1000 : record.time;
    // A stored time at or past the end would only end the file at once.
    if (record.duration > 0 && at >= record.duration)
        at = std::max<qint64>(0, record.duration - 1000);
    return at;
}

void PlayerScreenState::showTime(qint64 ms)
{
    m_timeToast = formatPlayerDuration(ms);
    Q_EMIT timeToastChanged();
    m_timeToastTimer.start();
}

QString PlayerScreenState::formatPlayerDuration(qint64 ms)
{
    return PlayerView::formatPlayerDuration(ms);
}

QCoro::Task<> PlayerScreenState::onQualityChosen(int index, bool wasPlaying)
{
    const std::shared_ptr<Life> life = m_life;
    if (index == m_qualityIndex) {
        if (wasPlaying)
            m_player->play();
        co_return;
    }
    const qint64 current = m_player->position();
    const qint64 at = current > 0 ? current : m_position;
    const double rate = m_rate;
    m_qualityIndex = index;
    m_qualityCode = qualityCodeFor(index);
    Q_EMIT qualityChanged();
    const QString address = openableAddress(linkFor(index));
    if (address.isEmpty())
        co_return;
    m_defaultTracksChosen = false;
    const bool wasOpened = m_openingDone;
    beginOpening();
    m_player->open(address, false, at > 0 ? std::optional<qint64>(at) : std::nullopt);
    if (at > 0) {
        co_await waitForDuration(m_switchWait);
        if (!life->shown)
            co_return;
        m_player->seek(at);
        showTime(at);
    }
    m_player->setRate(rate);
    if (wasPlaying)
        m_player->play();
    if (at > 0) {
        co_await waitForPositionNear(at, m_seekWait);
        if (!life->shown)
            co_return;
    }
    // A switch during the first opening leaves that one to finish it.
    if (wasOpened)
        finishOpening();
}

// --- leaving and full screen -----------------------------------------------------------

void PlayerScreenState::requestLeave()
{
    spawn(leavePlayer());
}

QCoro::Task<> PlayerScreenState::leavePlayer()
{
    const std::shared_ptr<Life> life = m_life;
    co_await flushWatchProgress();
    if (!life->shown)
        co_return;
    exitFullScreenIfNeeded();
    Q_EMIT leaveFinished();
}

void PlayerScreenState::toggleFullScreenRequested()
{
    spawn(toggleFullScreen());
}

QCoro::Task<> PlayerScreenState::toggleFullScreen()
{
    const bool target = !m_isFullScreen;
    if (m_window) {
        if (target) {
            m_visibilityBeforeFullScreen = m_window->visibility();
            m_window->showFullScreen();
        } else if (m_visibilityBeforeFullScreen == QWindow::Maximized) {
            m_window->showMaximized();
        } else {
            m_window->showNormal();
        }
    }
    m_isFullScreen = target;
    Q_EMIT isFullScreenChanged();
    co_return;
}

void PlayerScreenState::exitFullScreenIfNeeded()
{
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

// --- watch progress --------------------------------------------------------------------

bool PlayerScreenState::isAtWatchThreshold(qint64 durationMs, qint64 positionMs)
{
    // round(0.8 * D) in integers: no .5 case exists for a divisor of 5.
    return durationMs >= 1 && positionMs >= (4 * durationMs + 2) / 5;
}

bool PlayerScreenState::isAtWatchThreshold() const
{
    return isAtWatchThreshold(m_player->duration(), m_player->position());
}

qint64 PlayerScreenState::roundedSeconds(qint64 ms)
{
    return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
}

int PlayerScreenState::usableTrackIndex(const QList<PlayerTrack> &tracks, const QString &currentId)
{
    QList<PlayerTrack> usable;
    for (const PlayerTrack &track : tracks)
        if (!track.isPseudo())
            usable.append(track);
    for (int i = 0; i < usable.size(); ++i) {
        if (currentId == QLatin1String("auto") ? usable[i].isDefault : usable[i].id == currentId)
            return i;
    }
    return -1;
}

int PlayerScreenState::currentAudioTrackIndex() const
{
    return usableTrackIndex(m_player->audioTracks(), m_player->audioTrack());
}

int PlayerScreenState::currentSubtitleTrackIndex() const
{
    return usableTrackIndex(m_player->subtitleTracks(), m_player->subtitleTrack());
}

WatchData PlayerScreenState::buildWatchData() const
{
    WatchData row;
    if (m_watchData)
        row.pk = m_watchData->pk;
    row.id = m_args.post().id;
    row.type = m_type;
    const PostDetails &post = m_args.post();
    if (isSeries()) {
        if (post.seriesDlbox && m_seasonIndex >= 0 && m_seasonIndex < post.seriesDlbox->size()) {
            const EpisodeInfo info =
                post.seriesDlbox->at(m_seasonIndex).items.getEpisodeInfo(m_type, m_episodeIndex, m_qualityIndex);
            row.quality = info.quality;
            row.qualityCode = info.qualityCode;
        }
    } else if (post.moviesDlbox) {
        const ItemInfo info = post.moviesDlbox->getItemInfo(m_type, m_qualityIndex);
        row.quality = info.quality;
        row.qualityCode = info.qualityCode;
    }
    row.time = m_player->position();
    row.duration = m_player->duration();
    row.season = recordSeason();
    row.episode = m_episodeIndex;
    row.audioTrack = currentAudioTrackIndex();
    row.subtitleTrack = currentSubtitleTrackIndex();
    row.updatedAt = 0;
    row.isSavedRemotely = false;
    return row;
}

QCoro::Task<> PlayerScreenState::tickWatchProgress()
{
    const std::shared_ptr<Life> life = m_life;
    if (!life->shown || isLocal())
        co_return;
    if (m_thresholdReached) {
        stopProgressTimer();
        co_return;
    }
    // A slow database: the tick before is still saving.
    if (m_tickRunning)
        co_return;
    m_tickRunning = true;
    try {
        if (isAtWatchThreshold()) {
            co_await onReachedWatchThreshold();
            if (!life->shown)
                co_return;
            stopProgressTimer();
        } else {
            co_await saveWatchData();
            if (!life->shown)
                co_return;
            if (isSeries() && !m_thresholdReached && isWorthSaving(m_player->position(), m_player->duration())) {
                WatchingEpisode row;
                if (m_watchingEpisode)
                    row.pk = m_watchingEpisode->pk;
                row.id = m_args.post().id;
                row.season = m_seasonIndex;
                row.episode = m_episodeIndex;
                row.time = m_player->position();
                row.duration = m_player->duration();
                row.type = m_type;
                if (m_bloc)
                    m_bloc->add(PlayerSaveWatchingEpisodeEvent{row, !m_watchingEpisode.has_value()});
            }
        }
    } catch (...) {
    }
    if (life->shown)
        m_tickRunning = false;
}

QCoro::Task<> PlayerScreenState::saveWatchData()
{
    const std::shared_ptr<Life> life = m_life;
    if (isLocal() || m_thresholdReached)
        co_return;
    const WatchData row = buildWatchData();
    if (!isWorthSaving(row.time, row.duration))
        co_return;
    co_await m_calls.saveWatchData(row);
    if (!life->shown)
        co_return;
    const DataState<WatchData> stored = co_await m_calls.getWatchData(row.id, row.season, row.episode);
    if (!life->shown || m_thresholdReached)
        co_return;
    if (stored.isSuccess())
        m_watchData = stored.data();
}

QCoro::Task<> PlayerScreenState::onReachedWatchThreshold()
{
    const std::shared_ptr<Life> life = m_life;
    if (isLocal() || m_thresholdReached)
        co_return;
    m_thresholdReached = true;
    stopProgressTimer();
    // What the steps need, so that they finish even when the page goes meanwhile.
    const PlayerCalls calls = m_calls;
    const qint64 postId = m_args.post().id;
    const int season = recordSeason();
    const int episode = m_episodeIndex;
    const qint64 position = m_player->position();
    const qint64 duration = m_player->duration();
    if (calls.isLoggedIn()) {
        co_await ignoringFailure([&] {
            return calls.saveWatchStatusRemotely(postId, season, episode, roundedSeconds(position),
                                                 roundedSeconds(duration));
        });
    }
    co_await ignoringFailure([&]() -> QCoro::Task<> { co_await calls.deleteWatchDataWithId(postId); });
    if (!life->shown)
        co_return;
    m_watchData.reset();
    co_await ignoringFailure([this] { return saveWatchedEpisode(); });
}

QCoro::Task<> PlayerScreenState::onVideoReady()
{
    if (isLocal())
        co_return;
    co_await ignoringFailure([this] { return saveWatchedEpisode(); });
}

QCoro::Task<> PlayerScreenState::saveWatchedEpisode()
{
    const std::shared_ptr<Life> life = m_life;
    if (!isSeries() || isLocal())
        co_return;
    const QString key = watchedKey(m_seasonIndex, m_episodeIndex);
    for (const WatchedEpisode &row : std::as_const(m_watchedEpisodes))
        if (watchedKey(row.season, row.episode) == key)
            co_return;
    WatchedEpisode mark;
    mark.id = m_args.post().id;
    mark.season = m_seasonIndex;
    mark.episode = m_episodeIndex;
    mark.type = MovieType::subtitle;
    mark.time = 0;
    // Held at once, so a second call meanwhile does not store it twice.
    m_watchedEpisodes.append(mark);
    co_await m_calls.saveWatchedEpisode(mark);
    if (!life->shown)
        co_return;
    std::optional<WatchingEpisode> watching = m_watchingEpisode;
    if (!watching) {
        const DataState<WatchingEpisode> read = co_await m_calls.getWatchingEpisode(mark.id, mark.season, mark.episode);
        if (!life->shown)
            co_return;
        watching = read.data();
    }
    if (!watching)
        co_return;
    co_await m_calls.deleteWatchingEpisode(*watching);
    if (!life->shown)
        co_return;
    if (m_watchingEpisode && m_watchingEpisode->season == watching->season
        && m_watchingEpisode->episode == watching->episode)
        m_watchingEpisode.reset();
}

QCoro::Task<> PlayerScreenState::runFlush(PlayerCalls calls, std::optional<WatchData> lastRow)
{
    if (lastRow)
        co_await ignoringFailure([&]() -> QCoro::Task<> { co_await calls.saveWatchData(*lastRow); });
    co_await ignoringFailure([&] { return calls.saveUnsavedRemotelyData(); });
}

QCoro::Task<> PlayerScreenState::flushWatchProgress()
{
    if (m_flush) {
        // Already running or done: wait for that one.
        const std::shared_ptr<FlushRun> run = m_flush;
        co_await run->wait();
        co_return;
    }
    m_progressFlushed = true;
    m_flush = std::make_shared<FlushRun>();
    const std::shared_ptr<FlushRun> run = m_flush;
    stopProgressTimer();
    if (!isLocal()) {
        std::optional<WatchData> last;
        if (!m_thresholdReached) {
            WatchData row = buildWatchData();
            if (isWorthSaving(row.time, row.duration))
                last = row;
        }
        co_await runFlush(m_calls, std::move(last));
    }
    run->finish();
}

QString PlayerScreenState::watchedKey(int season, int episode)
{
    return QStringLiteral("%1:%2").arg(season).arg(episode);
}

QList<WatchedEpisode> PlayerScreenState::mergeWatchedEpisodes(const QList<WatchedEpisode> &read,
                                                              const QList<WatchedEpisode> &held)
{
    QList<WatchedEpisode> merged;
    QHash<QString, qsizetype> at;
    for (const QList<WatchedEpisode> *rows : {&read, &held}) {
        for (const WatchedEpisode &row : *rows) {
            const QString key = watchedKey(row.season, row.episode);
            if (const auto found = at.constFind(key); found != at.cend()) {
                merged[*found] = row;
            } else {
                at.insert(key, merged.size());
                merged.append(row);
            }
        }
    }
    return merged;
}

QCoro::Task<> PlayerScreenState::loadWatchedEpisodes()
{
    const std::shared_ptr<Life> life = m_life;
    if (!isSeries() || isLocal())
        co_return;
    try {
        const DataState<QList<WatchedEpisode>> read = co_await m_calls.getWatchedEpisodes(m_args.post().id);
        if (!life->shown || read.isError())
            co_return;
        m_watchedEpisodes = mergeWatchedEpisodes(read.data().value_or(QList<WatchedEpisode>()), m_watchedEpisodes);
    } catch (...) {
    }
}

#include "player_screen_state.moc"
