/*
 * Runs the steps that bring a file into the player and tells the watch progress when playback
 * stands where it should. The first opening fixes the quality, reads the record, opens the file,
 * waits for a duration, settles the resume question, seeks and plays. A quality switch reopens the
 * same title at the current position, while another episode is opened without waiting. These are
 * coroutines, and the object can be destroyed while one is suspended, so they check a QPointer
 * after a wait before touching members again.
 */
#include "screen/player/bloc/player_opening.h"

#include "platform/player_backend.h"
#include "screen/player/bloc/player_menus.h"
#include "screen/player/bloc/player_source.h"
#include "screen/player/bloc/player_watch_progress.h"

#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QPointer>
#include <algorithm>
#include <cstdlib>

namespace {

// A seek has landed once the position reads this close to its target.
constexpr qint64 kSeekLandedMs = 1500;

// Until ready() holds, the opening goes or the limit passes; whether it held. It looks again
// every few milliseconds: a signal emitted twice before its queued wake-up ran would wake a
// wait that is already gone.
template<class Ready>
QCoro::Task<bool> waitUntil(QPointer<PlayerOpening> alive, Ready ready,
                            std::chrono::milliseconds limit = std::chrono::hours(24 * 365))
{
    const QDeadlineTimer deadline(limit);
    // alive is tested first because ready() reads members of the opening and must not run once it
    // is gone.
    while (alive && !ready()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            co_return false;
        // The pause is cut to the time left: with 6 ms remaining it sleeps 6 ms, not 15, so the
        // limit is not overrun by a whole step.
        co_await QCoro::sleepFor(std::chrono::milliseconds(std::min<qint64>(left, 15)));
    }
    // The loop ended without a timeout, so false here means that the opening was destroyed.
    co_return bool(alive);
}

} // namespace

PlayerOpening::PlayerOpening(PlayerSource *source, PlayerBackend *player, PlayerCalls calls,
                             PlayerWatchProgress *progress, PlayerMenus *menus, Waits waits, QObject *parent)
    : QObject(parent), m_source(source), m_player(player), m_calls(std::move(calls)), m_progress(progress),
      m_menus(menus), m_waits(waits)
{ }

// Both callers ignore the result: when the limit passes without a duration they carry on with the
// opening, and only a destroyed object stops them.
QCoro::Task<bool> PlayerOpening::waitForDuration(std::chrono::milliseconds limit)
{
    co_return co_await waitUntil(
        this, [this] { return m_player->duration() > 0; }, limit);
}

QCoro::Task<> PlayerOpening::waitForPositionNear(qint64 target, std::chrono::milliseconds limit)
{
    // Either side of the target counts: for 60000 ms, any position from 58500 to 61500 has landed.
    // Running out of time is not reported.
    co_await waitUntil(
        this, [this, target] { return std::abs(m_player->position() - target) <= kSeekLandedMs; }, limit);
}

bool PlayerOpening::hasPositionToResume() const
{
    // initPlayback dereferences the record only after this check has found one, so the test for
    // presence has to stay.
    const std::optional<WatchData> &record = m_progress->watchData();
    return !m_source->isLocal() && record && record->time > 0;
}

QCoro::Task<PlayerOpening::ResumeAnswer> PlayerOpening::askResume()
{
    // Cleared before the signal, so an answer from an earlier prompt is not reused and one given
    // directly inside a signal handler is not lost.
    m_resumeAnswer.reset();
    Q_EMIT resumePromptRequested();
    // The default limit of a year makes this in effect an unlimited wait. On false the object is
    // normally gone, so no member is read; the caller checks its own pointer before it uses the
    // answer.
    if (!co_await waitUntil(this, [this] { return m_resumeAnswer.has_value(); }))
        co_return ResumeAnswer::Restart;
    co_return *m_resumeAnswer;
}

void PlayerOpening::answerResume(bool resume)
{
    m_resumeAnswer = resume ? ResumeAnswer::Continue : ResumeAnswer::Restart;
}

// Aside matches neither branch in initPlayback, so there is no seek and no write to the record.
void PlayerOpening::setResumeAside() { m_resumeAnswer = ResumeAnswer::Aside; }

// Reports the position the player really has, which can differ from the seek target if the seek
// did not land in time.
void PlayerOpening::finishOpening() { m_progress->openingFinished(m_player->position()); }

QCoro::Task<> PlayerOpening::initPlayback()
{
    const QPointer<PlayerOpening> alive(this);
    const qint64 postId = m_source->args().post().id;
    try {
        const int quality = co_await m_calls.getDefaultPlaybackQuality();
        if (!alive)
            co_return;
        // Must come before playLink, which uses this value to fix the quality of a file that has
        // none yet.
        m_source->setDefaultQuality(quality);
        if (!m_source->isLocal()) {
            const DataState<WatchData> record =
                co_await m_calls.getWatchData(postId, m_source->recordSeason(), m_source->episodeIndex());
            // An error here, or in the save below, ends the opening before any file is opened. A
            // local file skips both calls.
            if (!alive || record.isError())
                co_return;
            m_progress->setWatchData(record.data());
            const DataState<NoData> opened = co_await m_calls.saveWatchedMovie(WatchedMovie{postId, m_calls.now()});
            if (!alive || opened.isError())
                co_return;
        }
        const QString address = m_source->openableAddress(m_source->playLink());
        if (address.isEmpty())
            co_return;
        m_player->open(address, false);
        co_await waitForDuration(m_waits.open);
        if (!alive)
            co_return;
        // -1 means no seek was made, and the wait for landing after play() is then skipped.
        qint64 seekedTo = -1;
        if (hasPositionToResume()) {
            // A route that asked to resume (the title page's "continue") goes there unasked.
            const ResumeAnswer answer = m_source->args().autoResume() ? ResumeAnswer::Continue : co_await askResume();
            if (!alive)
                co_return;
            if (answer == ResumeAnswer::Continue) {
                const qint64 at = resumePositionFromWatchData(*m_progress->watchData());
                if (at > 0) {
                    m_player->seek(at);
                    Q_EMIT timeShown(at);
                    seekedTo = at;
                }
            } else if (answer == ResumeAnswer::Restart) {
                // Starts from a copy, so fields not set below, such as the duration, keep their
                // stored values while the key is set to what is playing now.
                WatchData reset = *m_progress->watchData();
                reset.time = 0;
                reset.id = postId;
                reset.type = m_source->type();
                reset.season = m_source->recordSeason();
                reset.episode = m_source->episodeIndex();
                reset.updatedAt = 0;
                reset.isSavedRemotely = false;
                co_await m_calls.saveWatchData(reset);
                if (!alive)
                    co_return;
                // Dropped from memory only after the reset row has been passed to the save, so the
                // progress no longer holds the old time.
                m_progress->setWatchData(std::nullopt);
            }
        }
        m_player->play();
        // The progress hears that the opening is finished only after the seek has landed or its
        // limit has passed; sooner, it could be given the position from before the jump.
        if (seekedTo >= 0) {
            co_await waitForPositionNear(seekedTo, m_waits.seek);
            if (!alive)
                co_return;
        }
        finishOpening();
    } catch (...) {
        // A failing step ends the opening; the page stays with its controls.
    }
}

qint64 PlayerOpening::resumePositionFromWatchData(const WatchData &record)
{
    if (record.time <= 0)
        return 0;
    // The unit is told from the size. With a duration of 5400000 ms, a time of 1200 is below 5400
    // and is read as seconds, giving 1200000 ms; a time of 1200000 is not, and is kept as
    // milliseconds. Without a duration the time is taken as milliseconds.
    qint64 at = record.duration > 0 && record.time < record.duration / 1000 ? record.time * 1000 : record.time;
    // A stored time at or past the end would only end the file at once.
    if (record.duration > 0 && at >= record.duration)
        at = std::max<qint64>(0, record.duration - 1000);
    return at;
}

QCoro::Task<> PlayerOpening::onQualityChosen(int index, bool wasPlaying)
{
    const QPointer<PlayerOpening> alive(this);
    // The quality is unchanged, so the file stays open and only the menu's pause is undone.
    if (index == m_source->qualityIndex()) {
        if (wasPlaying)
            m_player->play();
        co_return;
    }
    // Position and rate are read before open() replaces the file. If the player reads 0, the last
    // reported position is used.
    const qint64 current = m_player->position();
    const qint64 at = current > 0 ? current : m_position;
    const double rate = m_menus->rate();
    const QString address = m_source->openableAddress(m_source->useQuality(index));
    if (address.isEmpty())
        co_return;
    m_menus->newFile();
    // Taken before openingBegan is called, so it tells whether the first opening had already
    // finished.
    const bool wasOpened = m_progress->isOpeningDone();
    m_progress->openingBegan(wasOpened ? at : 0, m_player->duration());
    // The position is handed to open() and also sought once the wait for the duration is over. At
    // 0 there is nothing to restore, so both waits are skipped.
    m_player->open(address, false, at > 0 ? std::optional<qint64>(at) : std::nullopt);
    if (at > 0) {
        co_await waitForDuration(m_waits.switched);
        if (!alive)
            co_return;
        m_player->seek(at);
        Q_EMIT timeShown(at);
    }
    m_player->setRate(rate);
    if (wasPlaying)
        m_player->play();
    if (at > 0) {
        co_await waitForPositionNear(at, m_waits.seek);
        if (!alive)
            co_return;
    }
    // A switch during the first opening leaves that one to finish it.
    if (wasOpened)
        finishOpening();
}

void PlayerOpening::openEpisode(int season, int episode, MovieType type)
{
    // This clears the quality index, so playLink below chooses the default quality for the new
    // episode.
    m_source->setEpisode(season, episode, type);
    m_progress->startEpisode();
    m_menus->newFile();
    m_player->stop();
    // Played from its start with no question: its own playback counts from 0.
    m_progress->openingFinished(0);
    const QString address = m_source->openableAddress(m_source->playLink());
    // Emitted after playLink has fixed the quality, so listeners see the new episode together with
    // its own quality. It is sent even when there is no address to open.
    Q_EMIT episodeChanged();
    if (!address.isEmpty())
        m_player->open(address, true);
}
