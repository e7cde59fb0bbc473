#pragma once
#include "data/local/database/model/watch_data.h"
#include "data/local/database/model/watched_episode.h"
#include "data/local/database/model/watching_episode.h"
#include "platform/player_backend.h"
#include "platform/screen_saver_inhibitor.h"
#include "screen/player/bloc/player_calls.h"
#include "screen/player/bloc/player_state.h"
#include "screen/player/player_args.h"
#include "screen/player/player_controls.h"

#include <QColor>
#include <QCoroTask>
#include <QUrl>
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
    std::chrono::milliseconds seekWait{5000};        // for a seek of the opening to land
    std::chrono::milliseconds progressInterval{10000};
    PlayerControls::Timing controlsTiming;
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
    Q_PROPERTY(PlayerControls *controls READ controls CONSTANT)
    Q_PROPERTY(PlayerArgs args READ args CONSTANT)
    Q_PROPERTY(QString timeToast READ timeToast NOTIFY timeToastChanged)
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY isFullScreenChanged)
    Q_PROPERTY(QString qualityCode READ qualityCode NOTIFY qualityChanged)
    Q_PROPERTY(int qualityIndex READ qualityIndex NOTIFY qualityChanged)
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool isSeries READ isSeries CONSTANT)
    Q_PROPERTY(bool isLocal READ isLocal CONSTANT)
    Q_PROPERTY(QString displayTitle READ displayTitle CONSTANT)
    Q_PROPERTY(QString displaySubtitle READ displaySubtitle NOTIFY episodeChanged)
    Q_PROPERTY(bool hasNextEpisode READ hasNextEpisode NOTIFY episodeChanged)
    Q_PROPERTY(bool tracksReady READ tracksReady NOTIFY trackListChanged)
    Q_PROPERTY(int usableAudioCount READ usableAudioCount NOTIFY trackListChanged)
    Q_PROPERTY(double rate READ rate NOTIFY speedChanged)
    Q_PROPERTY(int speedIndex READ speedIndex NOTIFY speedChanged)
    Q_PROPERTY(int subTextColor READ subTextColor NOTIFY subtitleStyleChanged)
    Q_PROPERTY(int subBgColor READ subBgColor NOTIFY subtitleStyleChanged)
    Q_PROPERTY(int subFont READ subFont NOTIFY subtitleStyleChanged)
    Q_PROPERTY(double subSize READ subSize NOTIFY subtitleStyleChanged)
    Q_PROPERTY(double subMargin READ subMargin NOTIFY subtitleStyleChanged)
    Q_PROPERTY(QColor subTextColorValue READ subTextColorValue NOTIFY subtitleStyleChanged)
    Q_PROPERTY(QColor subBgColorValue READ subBgColorValue NOTIFY subtitleStyleChanged)
    Q_PROPERTY(QString subFontFamily READ subFontFamily NOTIFY subtitleStyleChanged)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)

public:
    PlayerScreenState(PlayerArgs args, std::unique_ptr<PlayerBloc> bloc, PlayerScreenParts parts,
                      QObject *parent = nullptr);
    ~PlayerScreenState() override;

    PlayerBloc *bloc() const { return m_bloc.get(); }
    PlayerBackend *player() const { return m_player.get(); }
    PlayerControls *controls() const { return m_controls.get(); }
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
    // The prompt closed by Escape: played from the start, the record left as it is.
    Q_INVOKABLE void setResumeAside();
    Q_INVOKABLE void toggleFullScreenRequested();
    // A menu pauses the picture while it is open: the first reports whether it was playing,
    // the second plays again if so.
    Q_INVOKABLE bool pauseForMenu();
    Q_INVOKABLE void resumeAfterMenu(bool wasPlaying);
    Q_INVOKABLE QStringList subtitleFileFilters() const;
    // A speed of the menu by its index; the five stored speeds are also kept as the setting.
    Q_INVOKABLE void chooseSpeed(int menuIndex);
    // A stored speed index (the settings panel's chips).
    Q_INVOKABLE void chooseStoredSpeed(int index);
    Q_INVOKABLE QStringList speedMenuLabels() const;
    Q_INVOKABLE int speedMenuIndex() const;

    // The audio and subtitle menus: labels of the usable tracks, the entry to highlight, and
    // a choice by position. The audio menu is there with two usable tracks or more.
    Q_INVOKABLE QStringList audioMenuLabels() const;
    Q_INVOKABLE int audioMenuIndex() const;
    Q_INVOKABLE void chooseAudioTrack(int index);
    Q_INVOKABLE QStringList subtitleMenuLabels() const;
    Q_INVOKABLE int subtitleMenuIndex() const;
    Q_INVOKABLE void chooseSubtitleTrack(int index);
    // A subtitle file the user picked on this machine; anything but a local file is refused.
    Q_INVOKABLE bool loadSubtitleFile(const QUrl &file);
    // The quality menu: empty for a downloaded file.
    Q_INVOKABLE QStringList qualityLabels() const;
    Q_INVOKABLE int qualityMenuIndex() const;
    Q_INVOKABLE void chooseQuality(int index, bool wasPlaying);

    // The subtitle look: a negative value keeps that setting as it is; all five are stored.
    Q_INVOKABLE void updateSubtitleView(int textColor, int bgColor, int font, int size, int margin);
    Q_INVOKABLE void resetSubtitleSettings();
    int subTextColor() const { return m_subTextColor; }
    int subBgColor() const { return m_subBgColor; }
    int subFont() const { return m_subFont; }
    double subSize() const { return m_subSize; }
    double subMargin() const { return m_subMargin; }
    QColor subTextColorValue() const;
    QColor subBgColorValue() const;
    QString subFontFamily() const;
    QString subtitleText() const { return m_subtitleText; }

    QString displayTitle() const;
    QString displaySubtitle() const;
    bool tracksReady() const { return m_tracksReady; }
    int usableAudioCount() const;

    // Episodes: the next one in the season, else the first of the next season, both in the
    // playing version.
    bool hasNextEpisode() const;
    Q_INVOKABLE void skipToNextEpisode();
    // Plays another episode from its start, in the file of the default quality.
    Q_INVOKABLE void onEpisodeSelected(int season, int episode, MovieTypes::MovieType type);
    int seasonIndex() const { return m_seasonIndex; }
    MovieType type() const { return m_type; }
    // Whether a watched mark is held for that episode.
    Q_INVOKABLE bool isEpisodeWatched(int season, int episode) const;
    int episodeIndex() const { return m_episodeIndex; }
    double rate() const { return m_rate; }
    int speedIndex() const { return m_speedIndex; }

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
    // The opening (or a reopening) has played its file where it meant to: saves may start.
    bool isOpeningDone() const { return m_openingDone; }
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
    // The (season, episode) after the given one in version type, if that version has it.
    static std::optional<std::pair<int, int>> nextEpisodeTarget(const QList<Season> &seasons, MovieType type,
                                                                int season, int episode);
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
    void episodeChanged();
    void trackListChanged();
    void speedChanged();
    void subtitleStyleChanged();
    void subtitleTextChanged();

public:
    bool isSeries() const;
    bool isLocal() const { return m_args.isLocalPlayback(); }

private:
    struct Life;
    struct FlushRun;

    std::optional<std::pair<int, int>> nextEpisode() const;
    void setRate(double rate);
    void applySubtitleStyle(const PlayerSubDefaults &values);
    int recordSeason() const { return isSeries() ? m_seasonIndex : -1; }
    QString openableAddress(const QString &link) const;
    QString linkFor(int qualityIndex) const;
    QString qualityCodeFor(int qualityIndex) const;
    WatchData buildWatchData() const;
    QCoro::Task<bool> waitForDuration(std::chrono::milliseconds limit);
    enum class ResumeAnswer { Continue, Restart, Aside };
    QCoro::Task<ResumeAnswer> askResume();
    QCoro::Task<> waitForPositionNear(qint64 target, std::chrono::milliseconds limit);
    void beginOpening();
    void finishOpening();
    // Whether a position is worth storing: the opening is done, playback has really moved
    // away from where it left the file, and the stored time will read back as itself.
    bool isWorthSaving(qint64 time, qint64 duration) const;
    void showTime(qint64 ms);
    void stopProgressTimer() { m_progressTimer.stop(); }
    void restartProgressTimer();
    void onBlocState();
    void onTracks(const QList<PlayerTrack> &audio, const QList<PlayerTrack> &subtitles);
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
    int m_speedIndex = 1;
    bool m_defaultTracksChosen = false;
    QList<PlayerTrack> m_audioTracks;
    QList<PlayerTrack> m_subtitleTracks;
    int m_subTextColor = 0;
    int m_subBgColor = 2;
    int m_subFont = 1;
    double m_subSize = 30;
    double m_subMargin = 69;
    QString m_subtitleText;
    QString m_timeToast;
    bool m_isFullScreen = false;
    QWindow::Visibility m_visibilityBeforeFullScreen = QWindow::Windowed;
    std::optional<ResumeAnswer> m_resumeAnswer;
    std::chrono::milliseconds m_seekWait;
    bool m_openingDone = false;
    bool m_moved = false;
    qint64 m_openedAt = 0;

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
    // Last, so it goes first and never sees a player that has gone.
    std::unique_ptr<PlayerControls> m_controls;
};
