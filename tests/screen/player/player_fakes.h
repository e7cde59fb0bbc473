/*
 * Stands in for the playback engine and for the stored and remote data behind the player, so a
 * test can drive both and read back what was asked. FakePlayer notes commands in its log and
 * changes its state through the report methods, which emit the signals the code under test listens
 * to. FakeCalls builds a PlayerCalls whose functions write to a shared log and answer through
 * small coroutines. Its state sits behind shared pointers, so a test can change an answer after
 * the calls were handed out.
 */
#pragma once
// A media player whose reports the test sends, and player calls that record what they are
// asked and answer at once (or when the test lets them).
#include "platform/player_backend.h"
#include "screen/player/bloc/player_calls.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

// An empty startMs means that no start was given, which is distinct from an explicit 0 even though
// FakePlayer reports position 0 for both.
struct FakeOpen
{
    QString address;
    bool play = false;
    std::optional<qint64> startMs;
};

class FakePlayer : public PlayerBackend
{
    Q_OBJECT
public:
    QList<FakeOpen> opens;
    QStringList log; // "play", "pause", "seek 1000", "rate 2"
    bool playing = false;
    bool completed = false;
    qint64 pos = 0;
    qint64 dur = 0;
    // A test can replace these lists and then call reportTracks, which is what announces them.
    QList<PlayerTrack> audio{PlayerTrack::automatic(), PlayerTrack::none()};
    QList<PlayerTrack> subs{PlayerTrack::automatic(), PlayerTrack::none()};
    QString aid = QStringLiteral("auto");
    QString sid = QStringLiteral("auto");
    // Off: a seek stays unconfirmed, as one still running in the engine.
    bool seekReportsPosition = true;

    // Like the engine: a new file has no duration until it reports one.
    void open(const QString &address, bool play, std::optional<qint64> startMs) override
    {
        // Recorded before any signal goes out, so a slot reacting to the reset below already finds
        // this entry.
        opens.append({address, play, startMs});
        reportDuration(0);
        if (startMs)
            reportPosition(*startMs);
        else
            reportPosition(0);
        // Goes round play() and pause(), so opening a file adds neither word to the log; the flag
        // is in opens instead.
        setPlaying(play);
    }
    void play() override
    {
        log << QStringLiteral("play");
        setPlaying(true);
    }
    void pause() override
    {
        log << QStringLiteral("pause");
        setPlaying(false);
    }
    // Runs through play or pause, so the log shows which one was chosen, not that it was a toggle.
    void playOrPause() override { playing ? pause() : play(); }
    void stop() override { log << QStringLiteral("stop"); }
    // With seekReportsPosition off only the log changes, and the test confirms the seek later by
    // calling reportPosition itself.
    void seek(qint64 ms) override
    {
        log << QStringLiteral("seek %1").arg(ms);
        if (seekReportsPosition)
            reportPosition(ms);
    }
    void setRate(double rate) override { log << QStringLiteral("rate %1").arg(rate); }
    void setVolume(double volume) override { log << QStringLiteral("volume %1").arg(volume); }
    // Keeps the id for audioTrack() to return but emits nothing; only reportTracks sends a track
    // signal.
    void setAudioTrack(const QString &id) override
    {
        log << QStringLiteral("aid %1").arg(id);
        aid = id;
    }
    void setSubtitleTrack(const QString &id) override
    {
        log << QStringLiteral("sid %1").arg(id);
        sid = id;
    }
    void reportTracks() { Q_EMIT tracksChanged(audio, subs); }
    void addSubtitleFile(const QString &path, const QString &title) override
    {
        log << QStringLiteral("sub-add %1 %2").arg(path, title);
    }

    bool isPlaying() const override { return playing; }
    bool isCompleted() const override { return completed; }
    bool isBuffering() const override { return false; }
    qint64 position() const override { return pos; }
    qint64 duration() const override { return dur; }
    double volume() const override { return 100; }
    QString audioTrack() const override { return aid; }
    QString subtitleTrack() const override { return sid; }
    QStringList subtitleLines() const override { return {}; }
    QList<PlayerTrack> audioTracks() const override { return audio; }
    QList<PlayerTrack> subtitleTracks() const override { return subs; }

    // Like reportPosition and setPlaying, it stays silent when the value is unchanged, so a
    // repeated report causes no second signal. The field is written before the signal, so a slot
    // that reads duration() gets the new value.
    void reportDuration(qint64 ms)
    {
        if (ms == dur)
            return;
        dur = ms;
        Q_EMIT durationChanged(ms);
    }
    void reportPosition(qint64 ms)
    {
        if (ms == pos)
            return;
        pos = ms;
        Q_EMIT positionChanged(ms);
    }
    // Emits on each call, without comparing, and leaves playing as it was.
    void reportCompleted()
    {
        completed = true;
        Q_EMIT completedChanged(true);
    }
    void setPlaying(bool value)
    {
        if (value == playing)
            return;
        playing = value;
        Q_EMIT playingChanged(value);
    }
};

// Finishes after ms on the event loop.
inline QCoro::Task<> waitMs(int ms)
{
    // For 0 or less the task ends without waiting for the event loop, so the answers below that
    // use 0 are ready as soon as the call returns.
    if (ms <= 0)
        co_return;
    // Lives in the coroutine's frame, so it survives the suspension and goes away when the task
    // ends.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await qCoro(&timer, &QTimer::timeout);
}

// The value is taken by copy because the coroutine may outlive the caller's variable while it
// waits.
template<class T> QCoro::Task<T> answerAfter(int ms, T value)
{
    co_await waitMs(ms);
    co_return value;
}

inline QCoro::Task<> doneAfter(int ms) { co_await waitMs(ms); }

// Every call is logged by name and arguments; local answers come from the fields.
struct FakeCalls
{
    // The pointers let calls(), though const, and the functions it returns work on the same data
    // as the test.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    // The one row behind getWatchData, saveWatchData and deleteWatchDataWithId; empty means
    // nothing is stored.
    std::shared_ptr<std::optional<WatchData>> stored = std::make_shared<std::optional<WatchData>>();
    std::shared_ptr<int> defaultQuality = std::make_shared<int>(3);
    std::shared_ptr<bool> signedIn = std::make_shared<bool>(false);
    // Delays only saveUnsavedRemotelyData, for tests that need the catch-up still running while
    // other things happen.
    std::shared_ptr<int> catchUpMs = std::make_shared<int>(0);
    std::shared_ptr<int> videoSpeed = std::make_shared<int>(1);

    PlayerCalls calls() const
    {
        PlayerCalls c;
        // The functions capture these local pointers and not this, so they keep working after the
        // FakeCalls object is gone.
        auto callLog = this->log;
        auto storedRow = this->stored;
        // Makes a getter with a fixed answer. The name is kept as a bare pointer, so it must be a
        // string literal or live as long as the calls.
        auto number = [callLog](const char *name, int value) {
            return [callLog, name, value] {
                *callLog << QString::fromLatin1(name);
                return answerAfter(0, value);
            };
        };
        c.getSubTextColor = number("getSubTextColor", 0);
        c.getSubBgColor = number("getSubBgColor", 2);
        c.getSubFont = number("getSubFont", 1);
        c.getSubSize = number("getSubSize", 30);
        c.getSubMargin = number("getSubMargin", 69);
        // Reads the value when called, so a test can change videoSpeed after calls() was used.
        c.getVideoSpeed = [callLog, speed = videoSpeed] {
            *callLog << QStringLiteral("getVideoSpeed");
            return answerAfter(0, *speed);
        };
        // These setters only log: after setSubSize 40 the log has "setSubSize 40", but getSubSize
        // still answers 30.
        auto setter = [callLog](const char *name) {
            return [callLog, name](int value) {
                *callLog << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(value);
                return doneAfter(0);
            };
        };
        c.setSubTextColor = setter("setSubTextColor");
        c.setSubBgColor = setter("setSubBgColor");
        c.setSubFont = setter("setSubFont");
        c.setSubSize = setter("setSubSize");
        c.setSubMargin = setter("setSubMargin");
        c.setVideoSpeed = setter("setVideoSpeed");
        c.getDefaultPlaybackQuality = [callLog, q = defaultQuality] {
            *callLog << QStringLiteral("getDefaultPlaybackQuality");
            return answerAfter(0, *q);
        };
        // The arguments are logged but do not choose the row. With nothing stored the answer is a
        // success without a row, not a failure.
        c.getWatchData = [callLog, storedRow](qint64 id, int season, int episode) {
            *callLog << QStringLiteral("getWatchData %1 %2 %3").arg(id).arg(season).arg(episode);
            return answerAfter<DataState<WatchData>>(0, DataSuccess<WatchData>(*storedRow));
        };
        // Replaces the stored row, so the next getWatchData returns it. A row without pk is logged
        // as pk=-1.
        c.saveWatchData = [callLog, storedRow](WatchData row) {
            *callLog << QStringLiteral("saveWatchData time=%1 pk=%2").arg(row.time).arg(row.pk.value_or(-1));
            *storedRow = row;
            return answerAfter<DataState<NoData>>(0, DataSuccess<NoData>());
        };
        // Clears the stored row whatever id is given; only the log tells which id was asked for.
        c.deleteWatchDataWithId = [callLog, storedRow](qint64 id) {
            *callLog << QStringLiteral("deleteWatchDataWithId %1").arg(id);
            storedRow->reset();
            return answerAfter<DataState<NoData>>(0, DataSuccess<NoData>());
        };
        c.getWatchingEpisode = [callLog](qint64 id, int season, int episode) {
            *callLog << QStringLiteral("getWatchingEpisode %1 %2 %3").arg(id).arg(season).arg(episode);
            return answerAfter<DataState<WatchingEpisode>>(0, DataSuccess<WatchingEpisode>());
        };
        auto rowCall = [callLog](const char *name) {
            return [callLog, name](WatchingEpisode row) {
                *callLog << QStringLiteral("%1 %2:%3").arg(QLatin1String(name)).arg(row.season).arg(row.episode);
                return answerAfter<DataState<NoData>>(0, DataSuccess<NoData>());
            };
        };
        c.saveWatchingEpisode = rowCall("saveWatchingEpisode");
        c.updateWatchingEpisode = rowCall("updateWatchingEpisode");
        c.deleteWatchingEpisode = rowCall("deleteWatchingEpisode");
        c.saveWatchedEpisode = [callLog](WatchedEpisode row) {
            *callLog << QStringLiteral("saveWatchedEpisode %1:%2").arg(row.season).arg(row.episode);
            return answerAfter<DataState<NoData>>(0, DataSuccess<NoData>());
        };
        c.getWatchedEpisodes = [callLog](qint64 id) {
            *callLog << QStringLiteral("getWatchedEpisodes %1").arg(id);
            return answerAfter<DataState<QList<WatchedEpisode>>>(0, DataSuccess<QList<WatchedEpisode>>());
        };
        c.saveWatchedMovie = [callLog](WatchedMovie row) {
            *callLog << QStringLiteral("saveWatchedMovie %1").arg(row.id);
            return answerAfter<DataState<NoData>>(0, DataSuccess<NoData>());
        };
        c.saveWatchStatusRemotely = [callLog](qint64 id, int season, int episode, qint64 seconds, qint64 duration) {
            *callLog << QStringLiteral("saveWatchStatusRemotely %1 %2 %3 %4 %5")
                            .arg(id)
                            .arg(season)
                            .arg(episode)
                            .arg(seconds)
                            .arg(duration);
            return doneAfter(0);
        };
        // The log entry is written before the delay, so it marks the start of the call and not its
        // end.
        c.saveUnsavedRemotelyData = [callLog, ms = catchUpMs] {
            *callLog << QStringLiteral("saveUnsavedRemotelyData");
            return doneAfter(*ms);
        };
        // Neither this nor now writes to the log. The sign-in flag is read at each call, so it can
        // change during a test.
        c.isLoggedIn = [signedIn = this->signedIn] { return *signedIn; };
        // A fixed clock, so values worked out from the time are the same in each run.
        c.now = [] { return qint64(1'700'000'000'000); };
        return c;
    }
};
