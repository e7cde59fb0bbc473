#pragma once
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One audio or subtitle track as the media engine reports it. The ids "auto" and "no" are
// the two pseudo tracks: the engine's own choice, and none.
struct PlayerTrack
{
    Q_GADGET
    QML_VALUE_TYPE(playerTrack)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString language MEMBER language)
    Q_PROPERTY(bool isDefault MEMBER isDefault)

public:
    QString id;
    QString title;
    QString language;
    bool isDefault = false;

    static PlayerTrack automatic() { return PlayerTrack{QStringLiteral("auto"), {}, {}, false}; }
    static PlayerTrack none() { return PlayerTrack{QStringLiteral("no"), {}, {}, false}; }
    bool isPseudo() const { return id == QLatin1String("auto") || id == QLatin1String("no"); }
    bool operator==(const PlayerTrack &) const = default;
};

// The media player the player page drives. One per page; destroying it ends the file and
// its reports. Positions and durations are whole milliseconds. Every call and every report
// happens on the UI thread.
class PlayerBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player page")
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool buffering READ isBuffering NOTIFY bufferingChanged)
    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(QSize videoSize READ videoSize NOTIFY videoSizeChanged)

public:
    using QObject::QObject;

    // Opens address (an http(s) address or an absolute local path), paused unless play,
    // at startMs when given. Anything else is refused and nothing happens.
    virtual void open(const QString &address, bool play, std::optional<qint64> startMs = std::nullopt) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playOrPause() = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual void setRate(double rate) = 0;
    // 0 … 100.
    virtual void setVolume(double volume) = 0;
    // A track id, "auto" or "no".
    virtual void setAudioTrack(const QString &id) = 0;
    virtual void setSubtitleTrack(const QString &id) = 0;
    // Adds the subtitle file at an absolute path as a track and selects it.
    virtual void addSubtitleFile(const QString &path, const QString &title) = 0;

    // The current state.
    virtual bool isPlaying() const = 0;
    virtual bool isCompleted() const = 0;
    virtual bool isBuffering() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual double volume() const = 0;
    // The picture's display size; empty until a video is known.
    virtual QSize videoSize() const { return {}; }
    virtual QString audioTrack() const = 0;
    virtual QString subtitleTrack() const = 0;
    virtual QStringList subtitleLines() const = 0;
    // With the two pseudo tracks first.
    virtual QList<PlayerTrack> audioTracks() const = 0;
    virtual QList<PlayerTrack> subtitleTracks() const = 0;

    // An address the player may open: http or https with a host, or an absolute local path.
    // Engine-specific schemes (ytdl://, av://, edl://, memory://…) never pass.
    static bool isOpenable(const QString &address);

Q_SIGNALS:
    void playingChanged(bool playing);
    // Completed: the file played to its end. A stream that ends early (a network failure)
    // stops playing but is not completed.
    void completedChanged(bool completed);
    void bufferingChanged(bool buffering);
    void positionChanged(qint64 positionMs);
    void durationChanged(qint64 durationMs);
    void volumeChanged(double volume);
    void videoSizeChanged(QSize size);
    void tracksChanged(const QList<PlayerTrack> &audio, const QList<PlayerTrack> &subtitles);
    void audioTrackChanged(const QString &id);
    void subtitleTrackChanged(const QString &id);
    void subtitleLinesChanged(const QStringList &lines);
    // The file failed to open or play.
    void failed(const QString &message);
};
