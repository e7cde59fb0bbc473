#pragma once
#include "platform/mpv_core.h"
#include "platform/mpv_warm_up_picture.h"
#include "platform/played_span.h"
#include "platform/player_backend.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

struct MpvApi;
struct mpv_handle;
struct mpv_event;
struct mpv_event_property;

struct MpvOptions
{
    QString hwdec = QStringLiteral("auto-safe");
    QString audioOutput; // empty: the engine's default
    bool videoSurface = true; // false: no picture at all (vo=null), files open at once
    bool warmUp = true; // draw one picture before the first file (MpvWarmUpPicture)
};

// PlayerBackend over libmpv (mapped by MpvLoader on first use). mpv is locked down: no user
// configuration, scripts, external downloader or key bindings; TLS is verified.
class MpvPlayer : public PlayerBackend
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player page")

public:
    // When mpv cannot start, the player stays inert and reports failed() on open.
    explicit MpvPlayer(MpvOptions options = {}, QObject *parent = nullptr);
    ~MpvPlayer() override;

    std::shared_ptr<MpvCore> core() const { return m_core; }
    QString startError() const { return m_startError; }

    // The locked-down option set, applied to a handle before mpv_initialize.
    static void applyOptions(const MpvApi &api, mpv_handle *handle, const MpvOptions &options);
    // From the render context's arrival until the warm-up picture's file has ended; an open
    // meanwhile waits for that end.
    bool isWarmingUp() const { return m_warmUp.isRunning(); }
    // A file opened now starts at once.
    bool isReadyToOpen() const;

    void open(const QString &address, bool play, std::optional<qint64> startMs = std::nullopt) override;
    void play() override;
    void pause() override;
    void playOrPause() override;
    void stop() override;
    void seek(qint64 positionMs) override;
    void setRate(double rate) override;
    void setVolume(double volume) override;
    void setAudioTrack(const QString &id) override;
    void setSubtitleTrack(const QString &id) override;
    void addSubtitleFile(const QString &path, const QString &title) override;

    bool isPlaying() const override { return m_loaded && !m_paused && !m_eof; }
    bool isCompleted() const override { return m_completed; }
    bool isBuffering() const override { return m_starting || m_cacheWait || m_seeking; }
    qint64 position() const override { return m_position; }
    qint64 duration() const override { return m_duration; }
    double volume() const override { return m_volume; }
    QSize videoSize() const override { return m_videoSize; }
    QString audioTrack() const override { return m_aid; }
    QString subtitleTrack() const override { return m_sid; }
    QStringList subtitleLines() const override { return m_subLines; }
    QList<PlayerTrack> audioTracks() const override { return m_audioTracks; }
    QList<PlayerTrack> subtitleTracks() const override { return m_subtitleTracks; }

private:
    struct PendingOpen
    {
        QString address;
        bool play = false;
        std::optional<qint64> startMs;
    };

    void drain();
    void handle(const mpv_event &event);
    // The warm-up picture is over: reports start and a waiting file opens.
    void afterWarmUp();
    void startReporting();
    void handleProperty(const mpv_event_property &property);
    void startOpen(const PendingOpen &request);
    void command(std::initializer_list<QByteArray> args);
    void setFlag(const char *name, bool value);
    void setDouble(const char *name, double value);
    void setText(const char *name, const QString &value);
    void updatePlaying();
    void updateBuffering();
    void setPosition(qint64 ms);
    void setDuration(qint64 ms);
    // The file has nothing more to play: its end, or a stream that broke.
    void setEnded(bool ended);
    bool playedToTheEnd() const;

    std::shared_ptr<MpvCore> m_core;
    MpvOptions m_options;
    QString m_startError;
    std::optional<PendingOpen> m_pendingOpen;
    bool m_reporting = false;
    MpvWarmUpPicture m_warmUp{[this] { afterWarmUp(); }};

    bool m_loaded = false;
    bool m_paused = true;
    bool m_playingReported = false;
    bool m_eof = false; // nothing more to play in this file
    bool m_completed = false; // and it played to its end
    bool m_settled = false; // playing where the last seek or open has landed
    PlayedSpan m_played; // how far the file has really been played
    qint64 m_openedAt = 0;
    QElapsedTimer m_clock;
    double m_rate = 1.0;
    bool m_starting = false;
    bool m_cacheWait = false;
    bool m_seeking = false;
    bool m_bufferingReported = false;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    double m_volume = 100;
    QSize m_videoSize;
    QString m_aid = QStringLiteral("auto");
    QString m_sid = QStringLiteral("auto");
    QStringList m_subLines;
    QList<PlayerTrack> m_audioTracks{PlayerTrack::automatic(), PlayerTrack::none()};
    QList<PlayerTrack> m_subtitleTracks{PlayerTrack::automatic(), PlayerTrack::none()};
};
