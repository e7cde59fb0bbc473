#pragma once
#include "data/local/database/model/watch_data.h"
#include "data/local/database/model/watched_episode.h"
#include "data/local/database/model/watching_episode.h"
#include "screen/player/bloc/player_calls.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

class PlayerBackend;
class PlayerBloc;
class PlayerSource;

// The recording of watch progress: the stored record of the playing episode, saved on every
// tick of the progress timer; at 80 % the title counts as watched (the play status goes to
// the service and the record goes); the watched marks of a series' episodes; and the last
// save when the page goes. Nothing is saved until the opening has played its file where it
// meant to and playback has moved on from there.
class PlayerWatchProgress : public QObject
{
    Q_OBJECT

public:
    PlayerWatchProgress(PlayerSource *source, PlayerBackend *player, PlayerBloc *bloc, PlayerCalls calls,
                        std::chrono::milliseconds interval, QObject *parent = nullptr);
    ~PlayerWatchProgress() override;

    void restartProgressTimer();
    bool isProgressTimerActive() const { return m_progressTimer.isActive(); }

    // The player's reports.
    void onDuration(qint64 duration);
    void onPosition(qint64 position);
    void onCompleted(bool completed);

    // The opening holds saves while it opens a file and lets them start from where it left it.
    // A reopening of the same film at a position (a quality switch) holds that position for
    // the last save until playback has moved on from it in the new file.
    void openingBegan(qint64 heldAt = 0, qint64 heldDuration = 0);
    void openingFinished(qint64 position);
    // The opening (or a reopening) has played its file where it meant to: saves may start.
    bool isOpeningDone() const { return m_openingDone; }
    // Another episode: its own record and threshold, and ticks counted from now. Its opening
    // then finishes at 0.
    void startEpisode();

    // The stored record of the playing episode; the opening reads it and drops it on a restart.
    const std::optional<WatchData> &watchData() const { return m_watchData; }
    void setWatchData(std::optional<WatchData> record) { m_watchData = std::move(record); }
    const std::optional<WatchingEpisode> &watchingEpisode() const { return m_watchingEpisode; }
    const QList<WatchedEpisode> &watchedEpisodes() const { return m_watchedEpisodes; }
    // Whether a watched mark is held for that episode.
    bool isEpisodeWatched(int season, int episode) const;
    bool thresholdReached() const { return m_thresholdReached; }

    QCoro::Task<> tickWatchProgress();
    bool isAtWatchThreshold() const;
    QCoro::Task<> saveWatchData();
    QCoro::Task<> onReachedWatchThreshold();
    QCoro::Task<> onVideoReady();
    QCoro::Task<> saveWatchedEpisode();
    QCoro::Task<> loadWatchedEpisodes();

    // The last save, once; a second call waits for the same save.
    QCoro::Task<> flushWatchProgress();
    // The last save of a page that goes without leaving first; it runs on after this object.
    struct LastSave;
    std::shared_ptr<LastSave> lastSaveOnLeaving();
    static QCoro::Task<> waitFor(std::shared_ptr<LastSave> save);
    // The last save while the application quits: started (or joined) and waited for here, in
    // an event loop of its own, at most limit. Whether it finished.
    bool finishLastSaveBeforeQuit(std::chrono::milliseconds limit);

    // The pure rules, for the page and its tests.
    static bool isAtWatchThreshold(qint64 durationMs, qint64 positionMs);
    // Milliseconds to whole seconds, halves away from zero.
    static qint64 roundedSeconds(qint64 ms);
    // The key a watched mark is merged by.
    static QString watchedKey(int season, int episode);
    // The rows read, then those held; a later row with a key already present takes the
    // earlier one's place.
    static QList<WatchedEpisode> mergeWatchedEpisodes(const QList<WatchedEpisode> &read,
                                                      const QList<WatchedEpisode> &held);

private:
    WatchData buildWatchData() const;
    // Whether a position is worth storing: the opening is done, playback has really moved
    // away from where it left the file, and the stored time will read back as itself.
    bool isWorthSaving(qint64 time, qint64 duration) const;
    // The row the last save stores, if any.
    std::optional<WatchData> lastRow() const;
    void stopProgressTimer() { m_progressTimer.stop(); }
    void onBlocState();
    static QCoro::Task<> runFlush(PlayerCalls calls, std::optional<WatchData> lastRow);

    PlayerSource *m_source;
    PlayerBackend *m_player;
    PlayerBloc *m_bloc;
    PlayerCalls m_calls;
    QTimer m_progressTimer;
    std::shared_ptr<LastSave> m_flush;

    bool m_openingDone = false;
    bool m_moved = false;
    qint64 m_openedAt = 0;
    qint64 m_heldAt = 0;
    qint64 m_heldDuration = 0;

    QList<WatchedEpisode> m_watchedEpisodes;
    std::optional<WatchingEpisode> m_watchingEpisode;
    std::optional<WatchData> m_watchData;
    bool m_videoReady = false;
    bool m_thresholdReached = false;
    bool m_tickRunning = false;
};
