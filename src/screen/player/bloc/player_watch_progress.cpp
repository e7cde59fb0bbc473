/*
 * Stores the playback position while a title plays, marks it watched near its end and makes one
 * last save when the page goes. The opening's calls and the position reports set flags that hold
 * saves back until playback has really moved; the timer's ticks then save, and reaching the
 * threshold ends saving for that episode. The work runs in coroutines that can outlive this
 * object, so they check a QPointer, or use only their own copies, after a wait. State that a
 * second caller could meet is set before the first wait.
 */
#include "screen/player/bloc/player_watch_progress.h"

#include "core/bloc.h"
#include "platform/player_backend.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/bloc/player_source.h"
#include "screen/player/bloc/player_tracks.h"

#include <QCoroSignal>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <algorithm>
#include <cstdlib>

// The one last save of a page; later callers wait for it.
struct PlayerWatchProgress::LastSave : QObject
{
    Q_OBJECT
public:
    bool done = false;
    // The flag is set before the signal, so whoever the signal wakes already reads done as true.
    void finish()
    {
        done = true;
        Q_EMIT finished();
    }
    QCoro::Task<> wait()
    {
        // The signal is sent once. Waiting for it after the save has finished would never end.
        if (!done)
            co_await qCoro(this, &LastSave::finished);
    }
Q_SIGNALS:
    void finished();
};

namespace {

// Less than this from where the opening left the file is not yet playback of its own: a
// first frame past 0, or a seek still landing.
constexpr qint64 kMovedMs = 1000;

// Lets the steps after a failed one still run. The step is called inside the try, so an exception
// thrown before it returns its task is caught too.
template<class F> QCoro::Task<> ignoringFailure(F step)
{
    try {
        co_await step();
    } catch (...) { }
}

} // namespace

PlayerWatchProgress::PlayerWatchProgress(PlayerSource *source, PlayerBackend *player, PlayerBloc *bloc,
                                         PlayerCalls calls, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent), m_source(source), m_player(player), m_bloc(bloc), m_calls(std::move(calls))
{
    // Only the interval is set here; ticks begin with restartProgressTimer().
    m_progressTimer.setInterval(interval);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { fireAndForget(tickWatchProgress()); });
    if (m_bloc)
        connect(m_bloc, &BlocBase::stateChanged, this, &PlayerWatchProgress::onBlocState);
}

PlayerWatchProgress::~PlayerWatchProgress() = default;

void PlayerWatchProgress::restartProgressTimer()
{
    m_progressTimer.stop();
    m_progressTimer.start();
}

void PlayerWatchProgress::onBlocState()
{
    const PlayerState &state = m_bloc->state();
    // The stored row carries its pk, which the next tick copies so that it saves the same row
    // again.
    if (state.kind == PlayerKinds::SaveWatchingEpisodeSuccess)
        m_watchingEpisode = state.episode;
}

void PlayerWatchProgress::onDuration(qint64 duration)
{
    // Runs once per episode: later duration reports are ignored until startEpisode() clears the
    // flag.
    if (duration > 0 && !m_videoReady) {
        m_videoReady = true;
        fireAndForget(onVideoReady());
    }
}

void PlayerWatchProgress::onPosition(qint64 position)
{
    // Opened at 60,000 ms, a report of 60,999 changes nothing, while 61,000 or 59,000 counts as
    // moved. From then on the live position is the right one for the last save, so the held one is
    // dropped.
    if (m_openingDone && !m_moved && std::abs(position - m_openedAt) >= kMovedMs) {
        m_moved = true;
        m_heldAt = 0;
    }
}

void PlayerWatchProgress::onCompleted(bool completed)
{
    // The end of the file counts as watched even when the duration is unknown and the 80 % test
    // cannot pass.
    if (completed)
        fireAndForget(onReachedWatchThreshold());
}

void PlayerWatchProgress::openingBegan(qint64 heldAt, qint64 heldDuration)
{
    m_openingDone = false;
    m_moved = false;
    m_heldAt = heldAt;
    m_heldDuration = heldDuration;
}

void PlayerWatchProgress::openingFinished(qint64 position)
{
    // The new base from which onPosition() measures movement.
    m_openedAt = position;
    m_openingDone = true;
    m_moved = false;
}

// Drops both held records, since their pk would otherwise go into the rows of the next episode.
// The watched marks stay, as they cover the whole series.
void PlayerWatchProgress::startEpisode()
{
    m_heldAt = 0;
    m_videoReady = false;
    m_thresholdReached = false;
    m_watchingEpisode.reset();
    m_watchData.reset();
    restartProgressTimer();
}

// For a two-hour file of 7,200,000 ms the smallest time stored is 7,200 ms. With an unknown
// duration any positive time passes.
bool PlayerWatchProgress::isWorthSaving(qint64 time, qint64 duration) const
{
    if (!m_openingDone || !m_moved || time <= 0)
        return false;
    // A time below duration / 1000 would be read back as seconds.
    return duration <= 0 || time >= duration / 1000;
}

bool PlayerWatchProgress::isAtWatchThreshold(qint64 durationMs, qint64 positionMs)
{
    // round(0.8 * D) in integers: no .5 case exists for a divisor of 5.
    return durationMs >= 1 && positionMs >= (4 * durationMs + 2) / 5;
}

bool PlayerWatchProgress::isAtWatchThreshold() const
{
    return isAtWatchThreshold(m_player->duration(), m_player->position());
}

// Integer division cuts toward zero, so negatives are mirrored: 1,499 gives 1, 1,500 gives 2 and
// -1,500 gives -2.
qint64 PlayerWatchProgress::roundedSeconds(qint64 ms) { return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000); }

WatchData PlayerWatchProgress::buildWatchData() const
{
    WatchData row;
    if (m_watchData)
        row.pk = m_watchData->pk;
    row.id = m_source->args().post().id;
    row.type = m_source->type();
    const EpisodeInfo quality = m_source->fileQuality();
    row.quality = quality.quality;
    row.qualityCode = quality.qualityCode;
    row.time = m_player->position();
    row.duration = m_player->duration();
    // This record takes recordSeason(), while the watching and watched rows take seasonIndex().
    // Reading it back must use the same value.
    row.season = m_source->recordSeason();
    row.episode = m_source->episodeIndex();
    // Track positions count usable tracks only; -1 stands for none.
    row.audioTrack = PlayerTracks::usableTrackIndex(m_player->audioTracks(), m_player->audioTrack());
    row.subtitleTrack = PlayerTracks::usableTrackIndex(m_player->subtitleTracks(), m_player->subtitleTrack());
    row.updatedAt = 0;
    row.isSavedRemotely = false;
    return row;
}

QCoro::Task<> PlayerWatchProgress::tickWatchProgress()
{
    const QPointer<PlayerWatchProgress> alive(this);
    if (m_source->isLocal())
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
        // Tested before saving, because reaching the threshold deletes the record that a save
        // would write.
        if (isAtWatchThreshold()) {
            co_await onReachedWatchThreshold();
            if (!alive)
                co_return;
            stopProgressTimer();
        } else {
            co_await saveWatchData();
            if (!alive)
                co_return;
            // The threshold may have been reached during the wait, through onCompleted(), so it is
            // tested again, and the position is read afresh.
            if (m_source->isSeries() && !m_thresholdReached
                && isWorthSaving(m_player->position(), m_player->duration())) {
                WatchingEpisode row;
                if (m_watchingEpisode)
                    row.pk = m_watchingEpisode->pk;
                row.id = m_source->args().post().id;
                row.season = m_source->seasonIndex();
                row.episode = m_source->episodeIndex();
                row.time = m_player->position();
                row.duration = m_player->duration();
                row.type = m_source->type();
                // The second argument is true as long as no stored row is held for this episode.
                if (m_bloc)
                    m_bloc->add(PlayerSaveWatchingEpisodeEvent{row, !m_watchingEpisode.has_value()});
            }
        }
    } catch (...) { }
    // Reached after a failure as well, so the next tick can try again. A destroyed object must not
    // be written to.
    if (alive)
        m_tickRunning = false;
}

QCoro::Task<> PlayerWatchProgress::saveWatchData()
{
    const QPointer<PlayerWatchProgress> alive(this);
    if (m_source->isLocal() || m_thresholdReached)
        co_return;
    // One snapshot serves both the save and the read-back, as the player moves on during the
    // waits.
    const WatchData row = buildWatchData();
    if (!isWorthSaving(row.time, row.duration))
        co_return;
    co_await m_calls.saveWatchData(row);
    if (!alive)
        co_return;
    // Read back to hold the row as stored, with the pk that later saves reuse.
    const DataState<WatchData> stored = co_await m_calls.getWatchData(row.id, row.season, row.episode);
    // If the threshold was reached meanwhile, its record is being deleted and must not be held
    // again.
    if (!alive || m_thresholdReached)
        co_return;
    if (stored.isSuccess())
        m_watchData = stored.data();
}

QCoro::Task<> PlayerWatchProgress::onReachedWatchThreshold()
{
    const QPointer<PlayerWatchProgress> alive(this);
    if (m_source->isLocal() || m_thresholdReached)
        co_return;
    // Set before the first wait: a second report returns at once, and no tick starts another save.
    m_thresholdReached = true;
    stopProgressTimer();
    // What the steps need, so that they finish even when the page goes meanwhile.
    const PlayerCalls calls = m_calls;
    const qint64 postId = m_source->args().post().id;
    const int season = m_source->recordSeason();
    const int episode = m_source->episodeIndex();
    const qint64 position = m_player->position();
    const qint64 duration = m_player->duration();
    if (calls.isLoggedIn()) {
        co_await ignoringFailure([&] {
            return calls.saveWatchStatusRemotely(postId, season, episode, roundedSeconds(position),
                                                 roundedSeconds(duration));
        });
    }
    // Runs even when the remote call failed. It uses only the local copies, so the check for a
    // living object can wait until members are needed.
    co_await ignoringFailure([&]() -> QCoro::Task<> { co_await calls.deleteWatchDataWithId(postId); });
    if (!alive)
        co_return;
    m_watchData.reset();
    co_await ignoringFailure([this] { return saveWatchedEpisode(); });
}

QCoro::Task<> PlayerWatchProgress::onVideoReady()
{
    if (m_source->isLocal())
        co_return;
    co_await ignoringFailure([this] { return saveWatchedEpisode(); });
}

QCoro::Task<> PlayerWatchProgress::saveWatchedEpisode()
{
    const QPointer<PlayerWatchProgress> alive(this);
    if (!m_source->isSeries() || m_source->isLocal())
        co_return;
    // Called both when the video is ready and at the threshold; a mark already held ends the
    // second call here.
    if (isEpisodeWatched(m_source->seasonIndex(), m_source->episodeIndex()))
        co_return;
    WatchedEpisode mark;
    mark.id = m_source->args().post().id;
    mark.season = m_source->seasonIndex();
    mark.episode = m_source->episodeIndex();
    mark.type = MovieType::subtitle;
    mark.time = 0;
    // Held at once, so a second call meanwhile does not store it twice.
    m_watchedEpisodes.append(mark);
    co_await m_calls.saveWatchedEpisode(mark);
    if (!alive)
        co_return;
    // The held row is preferred; the database is asked only when there is none.
    std::optional<WatchingEpisode> watching = m_watchingEpisode;
    if (!watching) {
        const DataState<WatchingEpisode> read = co_await m_calls.getWatchingEpisode(mark.id, mark.season, mark.episode);
        if (!alive)
            co_return;
        watching = read.data();
    }
    if (!watching)
        co_return;
    co_await m_calls.deleteWatchingEpisode(*watching);
    if (!alive)
        co_return;
    // The held row may have changed to another episode during the waits, so it is dropped only
    // when it is the one deleted.
    if (m_watchingEpisode && m_watchingEpisode->season == watching->season
        && m_watchingEpisode->episode == watching->episode)
        m_watchingEpisode.reset();
}

bool PlayerWatchProgress::isEpisodeWatched(int season, int episode) const
{
    return std::any_of(m_watchedEpisodes.begin(), m_watchedEpisodes.end(),
                       [&](const WatchedEpisode &row) { return row.season == season && row.episode == episode; });
}

QString PlayerWatchProgress::watchedKey(int season, int episode)
{
    // The separator keeps season 1 episode 12, "1:12", apart from season 11 episode 2, "11:2".
    return QStringLiteral("%1:%2").arg(season).arg(episode);
}

QList<WatchedEpisode> PlayerWatchProgress::mergeWatchedEpisodes(const QList<WatchedEpisode> &read,
                                                                const QList<WatchedEpisode> &held)
{
    QList<WatchedEpisode> merged;
    QHash<QString, qsizetype> at;
    // Held rows come second and so win. Read 1:1, 1:2 and held 1:2, 1:3 give 1:1, the held 1:2,
    // then 1:3.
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

QCoro::Task<> PlayerWatchProgress::loadWatchedEpisodes()
{
    const QPointer<PlayerWatchProgress> alive(this);
    if (!m_source->isSeries() || m_source->isLocal())
        co_return;
    try {
        const DataState<QList<WatchedEpisode>> read = co_await m_calls.getWatchedEpisodes(m_source->args().post().id);
        if (!alive || read.isError())
            co_return;
        // Merged with the marks held now, after the wait, so one added while the read was running
        // is kept.
        m_watchedEpisodes = mergeWatchedEpisodes(read.data().value_or(QList<WatchedEpisode>()), m_watchedEpisodes);
    } catch (...) { }
}

// --- the last save ---------------------------------------------------------------------

std::optional<WatchData> PlayerWatchProgress::lastRow() const
{
    // Past the threshold the record is deleted; a last save would bring it back.
    if (m_source->isLocal() || m_thresholdReached)
        return std::nullopt;
    WatchData row = buildWatchData();
    if (isWorthSaving(row.time, row.duration))
        return row;
    // Reopened at a position and not yet moved on from it: that position stands, though the
    // new file reads 0 until it has opened.
    if (m_heldAt > 0 && m_heldAt >= m_heldDuration / 1000) {
        // After a quality switch at 600,000 ms the new file may still read 0; the row then stores
        // 600,000 with the held duration.
        row.time = m_heldAt;
        row.duration = m_heldDuration;
        return row;
    }
    return std::nullopt;
}

// Static and with its arguments by value, so it can finish after the object is gone. The second
// step runs even without a row or after a failed save.
QCoro::Task<> PlayerWatchProgress::runFlush(PlayerCalls calls, std::optional<WatchData> lastRow)
{
    if (lastRow)
        co_await ignoringFailure([&]() -> QCoro::Task<> { co_await calls.saveWatchData(*lastRow); });
    co_await ignoringFailure([&] { return calls.saveUnsavedRemotelyData(); });
}

QCoro::Task<> PlayerWatchProgress::flushWatchProgress()
{
    if (m_flush) {
        // Already running or done: wait for that one.
        const std::shared_ptr<LastSave> run = m_flush;
        co_await run->wait();
        co_return;
    }
    m_flush = std::make_shared<LastSave>();
    // A copy of its own, since m_flush goes with the object if that is destroyed during the wait.
    const std::shared_ptr<LastSave> run = m_flush;
    stopProgressTimer();
    if (!m_source->isLocal())
        co_await runFlush(m_calls, lastRow());
    run->finish();
}

std::shared_ptr<PlayerWatchProgress::LastSave> PlayerWatchProgress::lastSaveOnLeaving()
{
    stopProgressTimer();
    if (m_flush)
        return m_flush;
    // The last save, from what the page holds now.
    m_flush = std::make_shared<LastSave>();
    const std::shared_ptr<LastSave> run = m_flush;
    if (m_source->isLocal()) {
        run->finish();
    } else {
        // The lambda captures nothing: captures would die with the temporary lambda at the first
        // suspension, while parameters live in the coroutine's frame.
        fireAndForget(
            [](PlayerCalls calls, std::optional<WatchData> row, std::shared_ptr<LastSave> save) -> QCoro::Task<> {
                co_await runFlush(std::move(calls), std::move(row));
                save->finish();
            }(m_calls, lastRow(), run));
    }
    return run;
}

// Taking the pointer by value keeps the save alive until the wait ends.
QCoro::Task<> PlayerWatchProgress::waitFor(std::shared_ptr<LastSave> save) { co_await save->wait(); }

bool PlayerWatchProgress::finishLastSaveBeforeQuit(std::chrono::milliseconds limit)
{
    const std::shared_ptr<LastSave> run = lastSaveOnLeaving();
    // A finished save sends no further signal, so the loop below would sit out the whole limit.
    if (run->done)
        return true;
    // The application's own loop has ended: nothing else would carry the save on.
    QEventLoop loop;
    connect(run.get(), &LastSave::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    // False when the limit came first; the save itself is not cancelled by that.
    return run->done;
}

#include "player_watch_progress.moc"
