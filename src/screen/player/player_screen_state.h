#pragma once
#include "data/local/database/model/watch_data.h"
#include "data/local/database/model/watched_episode.h"
#include "data/local/database/model/watching_episode.h"
#include "platform/player_backend.h"
#include "platform/screen_saver_inhibitor.h"
#include "screen/player/bloc/player_calls.h"
#include "screen/player/player_args.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

class PlayerBloc;

// What the player page is made with. Tests give fakes and shorter waits.
struct PlayerScreenParts
{
    PlayerCalls calls;
    std::unique_ptr<PlayerBackend> player;
    std::unique_ptr<ScreenSaverInhibitor> inhibitor; // may be none
    std::chrono::milliseconds openWait{30000};       // for the first duration of a file
    std::chrono::milliseconds switchWait{20000};     // for the duration after a quality switch
    std::chrono::milliseconds progressInterval{10000};
};

// The player page's own logic: the opening sequence, the quality switch, leaving, full
// screen and the recording of watch progress. It owns the page's controller and player; its
// page draws it. When it goes, the last save and then the player's end run in the
// background, holding only what they need.
class PlayerScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route")
    Q_PROPERTY(PlayerBloc *bloc READ bloc CONSTANT)
    Q_PROPERTY(PlayerBackend *player READ player CONSTANT)
    Q_PROPERTY(PlayerArgs args READ args CONSTANT)
    Q_PROPERTY(QString timeToast READ timeToast NOTIFY timeToastChanged)
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY isFullScreenChanged)
    Q_PROPERTY(QString qualityCode READ qualityCode NOTIFY qualityChanged)
    Q_PROPERTY(int qualityIndex READ qualityIndex NOTIFY qualityChanged)
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    PlayerScreenState(PlayerArgs args, std::unique_ptr<PlayerBloc> bloc, PlayerScreenParts parts,
                      QObject *parent = nullptr);
    ~PlayerScreenState() override;

    PlayerBloc *bloc() const { return m_bloc.get(); }
    PlayerBackend *player() const { return m_player.get(); }
    const PlayerArgs &args() const { return m_args; }
    QString timeToast() const { return m_timeToast; }
    bool isFullScreen() const { return m_isFullScreen; }
    QString qualityCode() const { return m_qualityCode; }
    int qualityIndex() const { return m_qualityIndex; }
    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);

    // Page start: the stored settings, the opening, the watched marks, the reports and the
    // progress timer. Once.
    Q_INVOKABLE void start();
    // Back, from the page's button, the keyboard or a pop of the route.
    Q_INVOKABLE void requestLeave();
    // The resume prompt's answer (a dismissal is false).
    Q_INVOKABLE void answerResume(bool resume);
    Q_INVOKABLE void toggleFullScreenRequested();

    // The address of the current file (a file: URI for a local file); also fixes the
    // quality index and code. Empty when the title has no such file.
    QString getPlayLink();
    QCoro::Task<> initPlayback();
    QCoro::Task<> onQualityChosen(int index, bool wasPlaying);
    // The last save, then leaveFinished. A second call waits for the same save.
    QCoro::Task<> leavePlayer();
    QCoro::Task<> toggleFullScreen();
    void exitFullScreenIfNeeded();

    // Watch progress.
    QCoro::Task<> tickWatchProgress();
    bool isAtWatchThreshold() const;
    QCoro::Task<> saveWatchData();
    QCoro::Task<> onReachedWatchThreshold();
    QCoro::Task<> onVideoReady();
    QCoro::Task<> saveWatchedEpisode();
    QCoro::Task<> flushWatchProgress();
    QCoro::Task<> loadWatchedEpisodes();
    int currentAudioTrackIndex() const;
    int currentSubtitleTrackIndex() const;

    bool isProgressTimerActive() const { return m_progressTimer.isActive(); }
    bool thresholdReached() const { return m_thresholdReached; }
    const std::optional<WatchData> &watchData() const { return m_watchData; }
    const std::optional<WatchingEpisode> &watchingEpisode() const { return m_watchingEpisode; }
    const QList<WatchedEpisode> &watchedEpisodes() const { return m_watchedEpisodes; }

    // The pure rules, for the page and its tests.
    // Where a stored record resumes: seconds when time < duration / 1000, else milliseconds;
    // never at or past the duration.
    static qint64 resumePositionFromWatchData(const WatchData &record);
    static bool isAtWatchThreshold(qint64 durationMs, qint64 positionMs);
    // Milliseconds to whole seconds, halves away from zero.
    static qint64 roundedSeconds(qint64 ms);
    // The position among the usable tracks (no pseudo tracks): "auto" is the first default
    // one, "no" or an unknown id is -1.
    static int usableTrackIndex(const QList<PlayerTrack> &tracks, const QString &currentId);
    // "MM:SS" below an hour, else "H:MM:SS"; a negative time is "00:00".
    static QString formatPlayerDuration(qint64 ms);
    // The key a watched mark is merged by.
    static QString watchedKey(int season, int episode);
    // The rows read, then those held; a later row with a key already present takes the
    // earlier one's place.
    static QList<WatchedEpisode> mergeWatchedEpisodes(const QList<WatchedEpisode> &read,
                                                      const QList<WatchedEpisode> &held);

Q_SIGNALS:
    void resumePromptRequested();
    // The last save has run: the page may go now.
    void leaveFinished();
    void timeToastChanged();
    void isFullScreenChanged();
    void qualityChanged();
    void windowChanged();

private:
    struct Life;
    struct FlushRun;

    bool isSeries() const;
    bool isLocal() const { return m_args.isLocalPlayback(); }
    int recordSeason() const { return isSeries() ? m_seasonIndex : -1; }
    QString openableAddress(const QString &link) const;
    QString linkFor(int qualityIndex) const;
    QString qualityCodeFor(int qualityIndex) const;
    WatchData buildWatchData() const;
    QCoro::Task<bool> waitForDuration(std::chrono::milliseconds limit);
    QCoro::Task<bool> askResume();
    void showTime(qint64 ms);
    void stopProgressTimer() { m_progressTimer.stop(); }
    void restartProgressTimer();
    void onBlocState();
    void spawn(QCoro::Task<> task);
    static QCoro::Task<> runFlush(PlayerCalls calls, std::optional<WatchData> lastRow);
    static QCoro::Task<> disposeInBackground(std::shared_ptr<FlushRun> run,
                                             std::unique_ptr<PlayerBackend> player);

    PlayerArgs m_args;
    std::unique_ptr<PlayerBloc> m_bloc;
    PlayerCalls m_calls;
    std::unique_ptr<PlayerBackend> m_player;
    std::unique_ptr<ScreenSaverInhibitor> m_inhibitor;
    std::chrono::milliseconds m_openWait;
    std::chrono::milliseconds m_switchWait;
    std::shared_ptr<Life> m_life;
    std::shared_ptr<FlushRun> m_flush;
    QPointer<QWindow> m_window;
    QTimer m_progressTimer;
    QTimer m_timeToastTimer;
    bool m_started = false;

    MovieType m_type;
    int m_seasonIndex;
    int m_episodeIndex;
    int m_qualityIndex = -1;
    int m_defaultQuality = 3;
    QString m_qualityCode;
    double m_rate = 1.0;
    QString m_timeToast;
    bool m_isFullScreen = false;
    QWindow::Visibility m_visibilityBeforeFullScreen = QWindow::Windowed;
    std::optional<bool> m_resumeAnswer;

    QList<WatchedEpisode> m_watchedEpisodes;
    std::optional<WatchingEpisode> m_watchingEpisode;
    std::optional<WatchData> m_watchData;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    bool m_isPlaying = false;
    bool m_tracksReady = false;
    bool m_videoReady = false;
    bool m_thresholdReached = false;
    bool m_progressFlushed = false;
    bool m_tickRunning = false;
};
