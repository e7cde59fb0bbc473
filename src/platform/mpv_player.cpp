#include "platform/mpv_player.h"

#include "platform/mpv_loader.h"
#include "utils/service_url.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(lcMpv, "velmora.mpv")

enum PropertyId : quint64 {
    propPause = 1,
    propTimePos,
    propDuration,
    propEof,
    propCacheWait,
    propSeeking,
    propVolume,
    propTrackList,
    propAid,
    propSid,
    propSubText,
    propVideoWidth,
    propVideoHeight,
};

// A file whose end comes within this much of its duration has played to its end: the last
// frame stands a frame or two before the container's duration, and audio may run past video.
qint64 endTolerance(qint64 durationMs) { return std::max<qint64>(2000, durationMs / 100); }

// The command reply of a file's load (the warm-up picture answers to its own).
constexpr quint64 loadReply = 1;
static_assert(loadReply != MpvWarmUpPicture::reply);

qint64 toMs(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return static_cast<qint64>(seconds * 1000.0);
}

QByteArray secondsText(qint64 ms) { return QByteArray::number(static_cast<double>(ms) / 1000.0, 'f', 3); }

QString nodeText(const mpv_node &node)
{
    return node.format == MPV_FORMAT_STRING ? QString::fromUtf8(node.u.string) : QString();
}

// The audio and subtitle entries of "track-list", each list after the two pseudo tracks.
void readTracks(const mpv_node &list, QList<PlayerTrack> &audio, QList<PlayerTrack> &subtitles)
{
    audio = {PlayerTrack::automatic(), PlayerTrack::none()};
    subtitles = audio;
    if (list.format != MPV_FORMAT_NODE_ARRAY)
        return;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node &entry = list.u.list->values[i];
        if (entry.format != MPV_FORMAT_NODE_MAP)
            continue;
        PlayerTrack track;
        QString type;
        const mpv_node_list *map = entry.u.list;
        for (int k = 0; k < map->num; ++k) {
            const QByteArray key(map->keys[k]);
            const mpv_node &value = map->values[k];
            if (key == "id" && value.format == MPV_FORMAT_INT64)
                track.id = QString::number(value.u.int64);
            else if (key == "type")
                type = nodeText(value);
            else if (key == "title")
                track.title = nodeText(value);
            else if (key == "lang")
                track.language = nodeText(value);
            else if (key == "default" && value.format == MPV_FORMAT_FLAG)
                track.isDefault = value.u.flag != 0;
        }
        if (track.id.isEmpty())
            continue;
        if (type == QLatin1String("audio"))
            audio.append(track);
        else if (type == QLatin1String("sub"))
            subtitles.append(track);
    }
}

} // namespace

MpvPlayer::MpvPlayer(MpvOptions options, QObject *parent) : PlayerBackend(parent), m_options(std::move(options))
{
    m_clock.start();
    // Normally mapped already, when the page that opened this one did so in the background.
    try {
        MpvLoader::load();
    } catch (const std::exception &e) {
        m_startError = QString::fromUtf8(e.what());
        return;
    }
    const MpvApi &api = MpvLoader::api();
    mpv_handle *handle = api.create();
    if (!handle) {
        m_startError = QStringLiteral("mpv_create failed");
        return;
    }
    applyOptions(api, handle, m_options);
    if (api.initialize(handle) < 0) {
        api.terminate_destroy(handle);
        m_startError = QStringLiteral("mpv_initialize failed");
        return;
    }
    m_core = std::make_shared<MpvCore>(api, handle);
    api.request_log_messages(handle, "warn");
    // The callback runs on an mpv thread: it only posts the drain to this object's thread.
    api.set_wakeup_callback(
        handle,
        [](void *self) {
            QMetaObject::invokeMethod(static_cast<MpvPlayer *>(self), &MpvPlayer::drain, Qt::QueuedConnection);
        },
        this);
    // Without a picture there is nothing to warm: reports start at once.
    if (!m_options.videoSurface)
        startReporting();
    connect(m_core->renderSignals(), &MpvRenderSignals::renderReady, this, [this] {
        if (m_reporting || m_warmUp.isRunning())
            return;
        if (m_options.warmUp && !m_pendingOpen) {
            m_warmUp.start(*m_core);
            return;
        }
        // A file already waiting would only be delayed by a warm-up.
        startReporting();
        if (auto pending = std::exchange(m_pendingOpen, std::nullopt))
            startOpen(*pending);
    });
}

void MpvPlayer::applyOptions(const MpvApi &api, mpv_handle *handle, const MpvOptions &options)
{
    auto set = [&](const char *name, const QString &value) {
        if (api.set_option_string(handle, name, value.toUtf8().constData()) < 0)
            qCWarning(lcMpv, "mpv option %s was refused", name);
    };
    set("vo", options.videoSurface ? QStringLiteral("libmpv") : QStringLiteral("null"));
    set("hwdec", options.hwdec);
    if (!options.audioOutput.isEmpty())
        set("ao", options.audioOutput);
    // Nothing from the user's own mpv set-up, no scripts, no downloader, no keys of mpv's.
    for (const char *name :
         {"config", "load-scripts", "ytdl", "osc", "load-stats-overlay", "load-osd-console", "load-auto-profiles",
          "input-default-bindings", "input-vo-keyboard", "terminal", "sub-auto", "sub-visibility"})
        set(name, QStringLiteral("no"));
    set("tls-verify", QStringLiteral("yes"));
    // keep-open holds the last frame and reports eof-reached; idle keeps the core alive.
    set("keep-open", QStringLiteral("yes"));
    set("idle", QStringLiteral("yes"));
    set("volume-max", QStringLiteral("100"));
    // The page places the picture itself for its fit modes.
    set("keepaspect", QStringLiteral("no"));
    // A subtitle file that is not UTF-8 is read as Windows-1256, as most Persian ones are.
    set("sub-codepage", QStringLiteral("cp1256"));
}

bool MpvPlayer::isReadyToOpen() const { return m_core && m_reporting; }

void MpvPlayer::startReporting()
{
    if (m_reporting || !m_core)
        return;
    m_reporting = true;
    const MpvApi &api = m_core->api();
    mpv_handle *handle = m_core->handle();
    api.observe_property(handle, propPause, "pause", MPV_FORMAT_FLAG);
    api.observe_property(handle, propTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    api.observe_property(handle, propDuration, "duration", MPV_FORMAT_DOUBLE);
    api.observe_property(handle, propEof, "eof-reached", MPV_FORMAT_FLAG);
    api.observe_property(handle, propCacheWait, "paused-for-cache", MPV_FORMAT_FLAG);
    api.observe_property(handle, propSeeking, "seeking", MPV_FORMAT_FLAG);
    api.observe_property(handle, propVolume, "volume", MPV_FORMAT_DOUBLE);
    api.observe_property(handle, propTrackList, "track-list", MPV_FORMAT_NODE);
    api.observe_property(handle, propAid, "aid", MPV_FORMAT_STRING);
    api.observe_property(handle, propSid, "sid", MPV_FORMAT_STRING);
    api.observe_property(handle, propSubText, "sub-text", MPV_FORMAT_STRING);
    api.observe_property(handle, propVideoWidth, "dwidth", MPV_FORMAT_INT64);
    api.observe_property(handle, propVideoHeight, "dheight", MPV_FORMAT_INT64);
}

void MpvPlayer::afterWarmUp()
{
    startReporting();
    if (auto pending = std::exchange(m_pendingOpen, std::nullopt))
        startOpen(*pending);
}

MpvPlayer::~MpvPlayer()
{
    if (!m_core)
        return;
    // After this returns mpv calls nothing of ours; posted drains die with this object.
    m_core->api().set_wakeup_callback(m_core->handle(), nullptr, nullptr);
    command({"stop"});
}

void MpvPlayer::open(const QString &address, bool play, std::optional<qint64> startMs)
{
    if (!isOpenable(address)) {
        qCWarning(lcMpv, "refused to open an address that is neither http(s) nor a local path");
        return;
    }
    if (!m_core) {
        Q_EMIT failed(m_startError);
        return;
    }
    PendingOpen request{address, play, startMs};
    // A file loaded before the render context exists would play without video; one loaded
    // during the warm-up waits for its end.
    if (!m_reporting) {
        m_pendingOpen = request;
        if (m_warmUp.isRunning())
            m_warmUp.cut();
        return;
    }
    startOpen(request);
}

void MpvPlayer::startOpen(const PendingOpen &request)
{
    setFlag("pause", !request.play);
    QByteArrayList options;
    if (request.startMs && *request.startMs > 0)
        options.append("start=" + secondsText(*request.startMs));
    // A downloaded file plays as media only: a playlist or EDL text inside it opens nothing.
    if (request.address.startsWith(QLatin1Char('/')))
        options.append("access-references=no");
    // What is known is of the file before until mpv starts this one: a wait for this file's
    // duration or position must not be met by the old file's.
    m_settled = false;
    m_openedAt = request.startMs.value_or(0);
    m_played.open(m_openedAt);
    setEnded(false);
    setDuration(0);
    setPosition(0);
    const int rc = m_core->loadFile(request.address.toUtf8(), options.join(','), loadReply);
    if (rc < 0)
        Q_EMIT failed(QString::fromUtf8(m_core->api().error_string(rc)));
}

void MpvPlayer::command(std::initializer_list<QByteArray> args)
{
    if (m_core)
        m_core->command(args);
}

void MpvPlayer::setFlag(const char *name, bool value)
{
    if (!m_core)
        return;
    int flag = value ? 1 : 0;
    m_core->api().set_property_async(m_core->handle(), 0, name, MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::setDouble(const char *name, double value)
{
    if (!m_core)
        return;
    m_core->api().set_property_async(m_core->handle(), 0, name, MPV_FORMAT_DOUBLE, &value);
}

void MpvPlayer::setText(const char *name, const QString &value)
{
    if (!m_core)
        return;
    const QByteArray text = value.toUtf8();
    const char *data = text.constData();
    m_core->api().set_property_async(m_core->handle(), 0, name, MPV_FORMAT_STRING, &data);
}

void MpvPlayer::play()
{
    if (m_pendingOpen)
        m_pendingOpen->play = true;
    setFlag("pause", false);
}

void MpvPlayer::pause()
{
    if (m_pendingOpen)
        m_pendingOpen->play = false;
    setFlag("pause", true);
}

void MpvPlayer::playOrPause()
{
    if (isPlaying())
        pause();
    else
        play();
}

void MpvPlayer::stop()
{
    m_pendingOpen.reset();
    if (m_warmUp.isRunning()) {
        m_warmUp.cut();
        return;
    }
    command({"stop"});
}

void MpvPlayer::seek(qint64 positionMs)
{
    if (m_pendingOpen) {
        m_pendingOpen->startMs = positionMs;
        return;
    }
    m_played.aimAt(std::max<qint64>(positionMs, 0));
    command({"seek", secondsText(std::max<qint64>(positionMs, 0)), "absolute"});
}

void MpvPlayer::setRate(double rate)
{
    m_rate = rate;
    setDouble("speed", rate);
}

void MpvPlayer::setVolume(double volume) { setDouble("volume", std::clamp(volume, 0.0, 100.0)); }

void MpvPlayer::setAudioTrack(const QString &id) { setText("aid", id); }

void MpvPlayer::setSubtitleTrack(const QString &id) { setText("sid", id); }

void MpvPlayer::addSubtitleFile(const QString &path, const QString &title)
{
    if (!path.startsWith(QLatin1Char('/')))
        return;
    command({"sub-add", path.toUtf8(), "select", title.toUtf8()});
}

void MpvPlayer::drain()
{
    if (!m_core)
        return;
    const MpvApi &api = m_core->api();
    for (;;) {
        mpv_event *event = api.wait_event(m_core->handle(), 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handle(*event);
    }
}

void MpvPlayer::handle(const mpv_event &event)
{
    if (m_warmUp.isRunning() && event.event_id != MPV_EVENT_LOG_MESSAGE) {
        m_warmUp.handle(event);
        return;
    }
    switch (event.event_id) {
        case MPV_EVENT_PROPERTY_CHANGE:
            handleProperty(*static_cast<mpv_event_property *>(event.data));
            break;
        case MPV_EVENT_START_FILE:
            m_loaded = false;
            m_starting = true;
            m_settled = false;
            m_played.open(m_openedAt);
            setEnded(false);
            setDuration(0);
            setPosition(0);
            updatePlaying();
            updateBuffering();
            break;
        case MPV_EVENT_FILE_LOADED:
            m_loaded = true;
            updatePlaying();
            break;
        case MPV_EVENT_SEEK:
            m_settled = false;
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            m_starting = false;
            m_settled = true;
            m_played.restarted();
            updateBuffering();
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<mpv_event_end_file *>(event.data);
            m_loaded = false;
            m_starting = false;
            updatePlaying();
            updateBuffering();
            if (end && end->reason == MPV_END_FILE_REASON_ERROR)
                Q_EMIT failed(QString::fromUtf8(m_core->api().error_string(end->error)));
            else if (end && end->reason == MPV_END_FILE_REASON_EOF)
                setEnded(true);
            break;
        }
        case MPV_EVENT_COMMAND_REPLY:
            if (event.reply_userdata == loadReply && event.error < 0)
                Q_EMIT failed(QString::fromUtf8(m_core->api().error_string(event.error)));
            break;
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *log = static_cast<mpv_event_log_message *>(event.data);
            // Addresses only as scheme, host and path: their queries may hold tokens.
            const QString text = ServiceUrl::forLog(QString::fromUtf8(log->text).trimmed());
            qCWarning(lcMpv, "mpv[%s] %s", log->prefix, qUtf8Printable(text));
            break;
        }
        default:
            break;
    }
}

void MpvPlayer::handleProperty(const mpv_event_property &property)
{
    const bool has = property.format != MPV_FORMAT_NONE && property.data;
    auto flag = [&] { return has && property.format == MPV_FORMAT_FLAG && *static_cast<int *>(property.data) != 0; };
    auto real = [&](double fallback) {
        return has && property.format == MPV_FORMAT_DOUBLE ? *static_cast<double *>(property.data) : fallback;
    };
    auto text = [&] {
        return has && property.format == MPV_FORMAT_STRING ? QString::fromUtf8(*static_cast<char **>(property.data))
                                                           : QString();
    };
    const QByteArray name(property.name);
    if (name == "pause") {
        m_paused = flag();
        updatePlaying();
    } else if (name == "time-pos") {
        // Unavailable (between files) keeps the last position; a stream that broke stays
        // where its data ran out, whatever mpv shows of it afterwards.
        if (has && !(m_eof && !m_completed)) {
            setPosition(toMs(real(0)));
            if (m_settled)
                m_played.offer(m_position, m_clock.elapsed(), m_rate);
        }
    } else if (name == "duration") {
        setDuration(toMs(real(0)));
    } else if (name == "eof-reached") {
        setEnded(flag());
    } else if (name == "paused-for-cache") {
        m_cacheWait = flag();
        updateBuffering();
    } else if (name == "seeking") {
        m_seeking = flag();
        updateBuffering();
    } else if (name == "volume") {
        const double volume = std::clamp(real(m_volume), 0.0, 100.0);
        if (volume != m_volume) {
            m_volume = volume;
            Q_EMIT volumeChanged(volume);
        }
    } else if (name == "track-list") {
        if (has && property.format == MPV_FORMAT_NODE)
            readTracks(*static_cast<mpv_node *>(property.data), m_audioTracks, m_subtitleTracks);
        else
            readTracks(mpv_node{}, m_audioTracks, m_subtitleTracks);
        Q_EMIT tracksChanged(m_audioTracks, m_subtitleTracks);
    } else if (name == "aid" || name == "sid") {
        QString id = text();
        if (id.isEmpty())
            id = QStringLiteral("no");
        QString &slot = name == "aid" ? m_aid : m_sid;
        if (id != slot) {
            slot = id;
            if (name == "aid")
                Q_EMIT audioTrackChanged(id);
            else
                Q_EMIT subtitleTrackChanged(id);
        }
    } else if (name == "dwidth" || name == "dheight") {
        const qint64 value = has && property.format == MPV_FORMAT_INT64 ? *static_cast<int64_t *>(property.data) : 0;
        QSize size = m_videoSize;
        (name == "dwidth" ? size.rwidth() : size.rheight()) = int(std::clamp<qint64>(value, 0, 1 << 16));
        if (size != m_videoSize) {
            m_videoSize = size;
            Q_EMIT videoSizeChanged(size);
        }
    } else if (name == "sub-text") {
        const QString value = text();
        QStringList lines = value.isEmpty() ? QStringList() : value.split(QLatin1Char('\n'));
        if (lines != m_subLines) {
            m_subLines = lines;
            Q_EMIT subtitleLinesChanged(m_subLines);
        }
    }
}

bool MpvPlayer::playedToTheEnd() const
{
    // A seek that never landed (its data could not be read) is no end of the film.
    if (m_seeking || !m_settled)
        return false;
    // Without a duration there is nothing to compare with: the engine's end stands.
    if (m_duration <= 0)
        return true;
    return m_played.reached() >= m_duration - endTolerance(m_duration);
}

void MpvPlayer::setEnded(bool ended)
{
    if (ended == m_eof)
        return;
    m_eof = ended;
    // mpv reports a broken stream (the service gone, a cut connection that cannot be
    // resumed) as the end of the file too: only a file played to its end is completed.
    const bool completed = ended && playedToTheEnd();
    if (ended && !completed) {
        qCWarning(lcMpv, "the stream ended early, at %lld of %lld ms", qint64(m_played.reached()), qint64(m_duration));
        setPosition(m_played.reached());
    }
    updatePlaying();
    if (completed != m_completed) {
        m_completed = completed;
        Q_EMIT completedChanged(completed);
    }
}

void MpvPlayer::updatePlaying()
{
    const bool playing = isPlaying();
    if (playing == m_playingReported)
        return;
    m_playingReported = playing;
    Q_EMIT playingChanged(playing);
}

void MpvPlayer::updateBuffering()
{
    const bool buffering = isBuffering();
    if (buffering == m_bufferingReported)
        return;
    m_bufferingReported = buffering;
    Q_EMIT bufferingChanged(buffering);
}

void MpvPlayer::setPosition(qint64 ms)
{
    if (ms == m_position)
        return;
    m_position = ms;
    Q_EMIT positionChanged(ms);
}

void MpvPlayer::setDuration(qint64 ms)
{
    if (ms == m_duration)
        return;
    m_duration = ms;
    Q_EMIT durationChanged(ms);
}
