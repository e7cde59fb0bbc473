#pragma once
#include "platform/player_backend.h"
#include "platform/screen_saver_inhibitor.h"
#include "screen/player/bloc/player_calls.h"
#include "screen/player/bloc/player_menus.h"
#include "screen/player/bloc/player_opening.h"
#include "screen/player/bloc/player_source.h"
#include "screen/player/bloc/player_watch_progress.h"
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

class PlayerBloc;

// What the player page is made with. Tests give fakes and shorter waits.
struct PlayerScreenParts
{
    PlayerCalls calls;
    std::unique_ptr<PlayerBackend> player;
    std::unique_ptr<ScreenSaverInhibitor> inhibitor; // may be none
    std::chrono::milliseconds openWait{30000}; // for the first duration of a file
    std::chrono::milliseconds switchWait{20000}; // for the duration after a quality switch
    std::chrono::milliseconds seekWait{5000}; // for a seek of the opening to land
    std::chrono::milliseconds progressInterval{10000};
    PlayerControls::Timing controlsTiming;
};

// The player page: its life and disposal, leaving, full screen, and what its QML reads and
// calls. The work is done by its parts in bloc/: PlayerSource (what plays), PlayerOpening
// (how a file comes into the player), PlayerWatchProgress (what is saved of it) and
// PlayerMenus (speed, tracks, quality and the subtitle look). It owns the page's controller
// and player; its page draws it. When it goes, the last save and then the player's end run
// in the background, holding only what they need.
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
    PlayerSource *source() const { return m_source.get(); }
    PlayerOpening *opening() const { return m_opening.get(); }
    PlayerWatchProgress *progress() const { return m_progress.get(); }
    PlayerMenus *menus() const { return m_menus.get(); }

    const PlayerArgs &args() const { return m_source->args(); }
    QString timeToast() const { return m_timeToast; }
    bool isFullScreen() const { return m_isFullScreen; }
    QString qualityCode() const { return m_source->qualityCode(); }
    int qualityIndex() const { return m_source->qualityIndex(); }
    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    bool isSeries() const { return m_source->isSeries(); }
    bool isLocal() const { return m_source->isLocal(); }
    QString displayTitle() const;
    QString displaySubtitle() const;
    int seasonIndex() const { return m_source->seasonIndex(); }
    int episodeIndex() const { return m_source->episodeIndex(); }
    MovieType type() const { return m_source->type(); }

    // Page start: the stored settings, the opening, the watched marks, the reports and the
    // progress timer. Once.
    Q_INVOKABLE void start();
    // Back, from the page's button, the keyboard or a pop of the route.
    Q_INVOKABLE void requestLeave();
    // The last save, then leaveFinished. A second call waits for the same save.
    QCoro::Task<> leavePlayer();
    Q_INVOKABLE void toggleFullScreenRequested();
    QCoro::Task<> toggleFullScreen();
    void exitFullScreenIfNeeded();

    // The resume prompt (PlayerOpening).
    Q_INVOKABLE void answerResume(bool resume) { m_opening->answerResume(resume); }
    Q_INVOKABLE void setResumeAside() { m_opening->setResumeAside(); }

    // Episodes: the next one in the season, else the first of the next season, both in the
    // playing version (PlayerNextEpisode).
    bool hasNextEpisode() const { return m_source->nextEpisode().has_value(); }
    Q_INVOKABLE void skipToNextEpisode();
    // Plays another episode from its start, in the file of the default quality.
    Q_INVOKABLE void onEpisodeSelected(int season, int episode, MovieTypes::MovieType type);
    Q_INVOKABLE bool isEpisodeWatched(int season, int episode) const
    {
        return m_progress->isEpisodeWatched(season, episode);
    }

    // The menus (PlayerMenus).
    Q_INVOKABLE bool pauseForMenu() { return m_menus->pauseForMenu(); }
    Q_INVOKABLE void resumeAfterMenu(bool wasPlaying) { m_menus->resumeAfterMenu(wasPlaying); }
    Q_INVOKABLE QStringList subtitleFileFilters() const { return m_menus->subtitleFileFilters(); }
    Q_INVOKABLE void chooseSpeed(int menuIndex) { m_menus->chooseSpeed(menuIndex); }
    Q_INVOKABLE void chooseStoredSpeed(int index) { m_menus->chooseStoredSpeed(index); }
    Q_INVOKABLE QStringList speedMenuLabels() const { return m_menus->speedMenuLabels(); }
    Q_INVOKABLE int speedMenuIndex() const { return m_menus->speedMenuIndex(); }
    Q_INVOKABLE QStringList audioMenuLabels() const { return m_menus->audioMenuLabels(); }
    Q_INVOKABLE int audioMenuIndex() const { return m_menus->audioMenuIndex(); }
    Q_INVOKABLE void chooseAudioTrack(int index) { m_menus->chooseAudioTrack(index); }
    Q_INVOKABLE QStringList subtitleMenuLabels() const { return m_menus->subtitleMenuLabels(); }
    Q_INVOKABLE int subtitleMenuIndex() const { return m_menus->subtitleMenuIndex(); }
    Q_INVOKABLE void chooseSubtitleTrack(int index) { m_menus->chooseSubtitleTrack(index); }
    Q_INVOKABLE bool loadSubtitleFile(const QUrl &file) { return m_menus->loadSubtitleFile(file); }
    Q_INVOKABLE QStringList qualityLabels() const { return m_menus->qualityLabels(); }
    Q_INVOKABLE int qualityMenuIndex() const { return m_menus->qualityMenuIndex(); }
    // Switches to that quality at the same position (PlayerOpening).
    Q_INVOKABLE void chooseQuality(int index, bool wasPlaying);
    Q_INVOKABLE void updateSubtitleView(int textColor, int bgColor, int font, int size, int margin)
    {
        m_menus->updateSubtitleView(textColor, bgColor, font, size, margin);
    }
    Q_INVOKABLE void resetSubtitleSettings() { m_menus->resetSubtitleSettings(); }

    bool tracksReady() const { return m_menus->tracksReady(); }
    int usableAudioCount() const { return m_menus->usableAudioCount(); }
    double rate() const { return m_menus->rate(); }
    int speedIndex() const { return m_menus->speedIndex(); }
    int subTextColor() const { return m_menus->subTextColor(); }
    int subBgColor() const { return m_menus->subBgColor(); }
    int subFont() const { return m_menus->subFont(); }
    double subSize() const { return m_menus->subSize(); }
    double subMargin() const { return m_menus->subMargin(); }
    QColor subTextColorValue() const { return m_menus->subTextColorValue(); }
    QColor subBgColorValue() const { return m_menus->subBgColorValue(); }
    QString subFontFamily() const { return m_menus->subFontFamily(); }
    QString subtitleText() const { return m_menus->subtitleText(); }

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

private:
    void showTime(qint64 ms);
    // The application quits (its window closed): the last save, waited for at once.
    void finishBeforeQuit();
    static QCoro::Task<> disposeInBackground(std::shared_ptr<PlayerWatchProgress::LastSave> lastSave,
                                             std::unique_ptr<PlayerBackend> player);

    std::unique_ptr<PlayerBloc> m_bloc;
    std::unique_ptr<PlayerBackend> m_player;
    std::unique_ptr<ScreenSaverInhibitor> m_inhibitor;
    std::unique_ptr<PlayerSource> m_source;
    std::unique_ptr<PlayerWatchProgress> m_progress;
    std::unique_ptr<PlayerMenus> m_menus;
    std::unique_ptr<PlayerOpening> m_opening;
    QPointer<QWindow> m_window;
    QTimer m_timeToastTimer;
    bool m_started = false;
    bool m_quitting = false;
    QString m_timeToast;
    bool m_isFullScreen = false;
    QWindow::Visibility m_visibilityBeforeFullScreen = QWindow::Windowed;
    // Last, so it goes first and never sees a player that has gone.
    std::unique_ptr<PlayerControls> m_controls;
};
