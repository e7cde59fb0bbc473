#pragma once
#include "platform/player_backend.h"
#include "screen/player/player_rules.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <optional>

// What the controls ask of the rest of the page.
struct PlayerControlsHooks
{
    std::function<bool()> hasNextEpisode; // a series with somewhere to go
    std::function<void()> toggleFullScreen;
    std::function<void(qint64)> showTime; // the position toast
};

// The controls overlay of the player page: when it shows, the lock, the settings panel, the
// fit mode and its toast, the volume, seeking by keys and the next-episode button. The page
// draws it and sends it every key and pointer move.
class PlayerControls : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player page")
    Q_PROPERTY(bool showControls READ showControls NOTIFY showControlsChanged)
    Q_PROPERTY(bool locked READ isLocked NOTIFY lockedChanged)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    Q_PROPERTY(bool showNextEpisode READ showNextEpisode NOTIFY showNextEpisodeChanged)
    Q_PROPERTY(bool cursorVisible READ cursorVisible NOTIFY cursorVisibleChanged)
    Q_PROPERTY(PlayerFit::Mode fit READ fit NOTIFY fitChanged)
    Q_PROPERTY(QString aspectToast READ aspectToast NOTIFY aspectToastChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)

public:
    struct Timing
    {
        std::chrono::milliseconds hide{5000};
        std::chrono::milliseconds aspectToast{5000};
        // How long a key seek may stay unconfirmed before the next one goes out.
        std::chrono::milliseconds seekSettle{300};
    };

    PlayerControls(PlayerBackend *player, PlayerControlsHooks hooks, Timing timing, QObject *parent = nullptr);
    PlayerControls(PlayerBackend *player, PlayerControlsHooks hooks, QObject *parent = nullptr)
        : PlayerControls(player, std::move(hooks), Timing{}, parent)
    { }

    bool showControls() const { return m_showControls; }
    bool isLocked() const { return m_locked; }
    bool showSettings() const { return m_showSettings; }
    bool showNextEpisode() const { return m_showNextEpisode; }
    bool cursorVisible() const { return m_showControls || m_locked; }
    PlayerFit::Mode fit() const { return m_fit; }
    QString aspectToast() const { return m_aspectToast; }
    double volume() const { return m_volume; }
    bool isHideTimerActive() const { return m_hideTimer.isActive(); }

    // A key press of the page (Qt::Key); true when it was taken.
    Q_INVOKABLE bool handleKey(int key);
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void onPointerActivity();
    Q_INVOKABLE void onFullScreenPointerToggle();
    Q_INVOKABLE void forward10();
    Q_INVOKABLE void replay10();
    // A ratio 0 … 1 of the seek bar.
    Q_INVOKABLE void seekToRatio(double ratio);
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void cycleAspectRatio();
    Q_INVOKABLE void changeLockState();
    Q_INVOKABLE void setShowSettings(bool show);
    void hideController();
    void updateNextEpisodeButtonVisibility();
    // A new file: the button goes until the new file's reports.
    void resetNextEpisode();
    // The page went: no timer fires any more.
    void stop();

Q_SIGNALS:
    void showControlsChanged();
    void lockedChanged();
    void showSettingsChanged();
    void showNextEpisodeChanged();
    void cursorVisibleChanged();
    void fitChanged();
    void aspectToastChanged();
    void volumeChanged();

private:
    void setControlsShown(bool shown);
    void setNextEpisodeShown(bool shown);
    void seekBy(qint64 stepMs);
    void sendSeek(qint64 targetMs);
    void onSeekSettled();

    QPointer<PlayerBackend> m_player;
    PlayerControlsHooks m_hooks;
    QTimer m_hideTimer;
    QTimer m_aspectToastTimer;
    QTimer m_seekSettleTimer;
    bool m_stopped = false;
    bool m_showControls = true;
    bool m_locked = false;
    bool m_showSettings = false;
    bool m_showNextEpisode = false;
    PlayerFit::Mode m_fit = PlayerFit::Contain;
    QString m_aspectToast;
    double m_volume = 100;
    // Key seeks: the one sent and not yet confirmed, and the newest one waiting behind it.
    std::optional<qint64> m_seekInFlight;
    std::optional<qint64> m_seekWaiting;
};
