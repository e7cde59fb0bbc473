// The player over real libmpv, drawing into a real OpenGL scene graph (Xvfb + Mesa).
#include "platform/mpv_loader.h"
#include "platform/mpv_player.h"
#include "platform/mpv_video_item.h"
#include "platform/mpv_window_warm_up.h"
#include "platform/played_span.h"
#include "support/cut_stream.h"
#include "support/fake_service.h"
#include "utils/service_url.h"

#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <clocale>
#include <memory>

namespace {

QString media(const char *name) { return QStringLiteral(VELMORA_TEST_MEDIA_DIR "/") + QLatin1String(name); }

MpvOptions testOptions()
{
    MpvOptions options;
    options.hwdec = QStringLiteral("no");
    options.audioOutput = QStringLiteral("null");
    return options;
}

// A window with the video item over a fresh player.
struct Stage
{
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    std::unique_ptr<MpvPlayer> player = std::make_unique<MpvPlayer>(testOptions());
    MpvVideoItem *item = nullptr;

    Stage()
    {
        window->resize(320, 180);
        item = new MpvVideoItem(window->contentItem());
        item->setSize(QSizeF(320, 180));
        item->setPlayer(player.get());
        window->show();
    }

    ~Stage()
    {
        // The window (and the renderer with its render context) first, then the player.
        window.reset();
        player.reset();
    }

    bool waitForDuration(int ms = 10000)
    {
        return QTest::qWaitFor([this] { return player->duration() > 0; }, ms);
    }
};

// Share of pixels that are not near black.
double litShare(const QImage &image)
{
    if (image.isNull())
        return 0;
    qint64 lit = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) > 40)
                ++lit;
    return double(lit) / (double(image.width() / 2) * (image.height() / 2));
}

// Every message while it lives, passed on to the handler before it.
struct LogCapture
{
    static inline QStringList lines;
    static inline QtMessageHandler previous = nullptr;

    LogCapture()
    {
        lines.clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            lines << text;
            if (previous)
                previous(type, context, text);
        });
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
};

} // namespace

class TestMpvPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void opensPausedAndReadsTheFile();
    void playsSeeksAndReportsTheEnd();
    void aBrokenStreamIsNotTheEnd_data();
    void aBrokenStreamIsNotTheEnd();
    void onlyPlayedPositionsCount_data();
    void onlyPlayedPositionsCount();
    void drawsUpright();
    void opensAtAStartPosition();
    void refusesEngineAddresses_data();
    void refusesEngineAddresses();
    void downloadedPlaylistsOpenNothing_data();
    void downloadedPlaylistsOpenNothing();
    void logsNoQueries();
    void addressesInLogLines_data();
    void addressesInLogLines();
    void warmsUpUnseenByThePage();
    void opensDuringTheWarmUp_data();
    void opensDuringTheWarmUp();
    void handsTheWindowsWarmedUpPlayerToAPage();
    void isDestroyedCleanlyManyTimes();
};

void TestMpvPlayer::initTestCase()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    std::setlocale(LC_NUMERIC, "C");
    MpvLoader::load();
    QVERIFY2(QFile::exists(media("clip.mkv")), "the clips are made by the make_test_clips step");
}

void TestMpvPlayer::cleanup() { QVERIFY(MpvCore::waitForDisposals(10000)); }

void TestMpvPlayer::opensPausedAndReadsTheFile()
{
    Stage stage;
    QSignalSpy tracks(stage.player.get(), &PlayerBackend::tracksChanged);
    stage.player->open(media("clip.mkv"), false);
    QVERIFY(stage.waitForDuration());
    QCOMPARE_GE(stage.player->duration(), 3900);
    QCOMPARE_LE(stage.player->duration(), 4200);
    QVERIFY(!stage.player->isPlaying());
    QTest::qWait(300);
    QCOMPARE_LT(stage.player->position(), 100); // the first frame, not playing on

    QVERIFY(QTest::qWaitFor([&] { return stage.player->audioTracks().size() == 4; }, 5000));
    const QList<PlayerTrack> audio = stage.player->audioTracks();
    QCOMPARE(audio[0].id, QStringLiteral("auto"));
    QCOMPARE(audio[1].id, QStringLiteral("no"));
    QCOMPARE(audio[2].title, QStringLiteral("Dubbed test"));
    QCOMPARE(audio[2].language, QStringLiteral("per"));
    QCOMPARE(audio[3].language, QStringLiteral("eng"));
    const QList<PlayerTrack> subtitles = stage.player->subtitleTracks();
    QCOMPARE(subtitles.size(), 3);
    QCOMPARE(subtitles[2].language, QStringLiteral("per"));
    QVERIFY(subtitles[2].isDefault);
    QVERIFY(!tracks.isEmpty());

    // The engine's own subtitle drawing is off, the lines still come.
    QVERIFY(QTest::qWaitFor([&] { return !stage.player->subtitleLines().isEmpty(); }, 5000));
    QCOMPARE(stage.player->subtitleLines(), QStringList{QStringLiteral("زیرنویس آزمایشی")});

    stage.player->setAudioTrack(audio[3].id);
    QVERIFY(QTest::qWaitFor([&] { return stage.player->audioTrack() == audio[3].id; }, 5000));
    stage.player->setSubtitleTrack(QStringLiteral("no"));
    QVERIFY(QTest::qWaitFor([&] { return stage.player->subtitleTrack() == QLatin1String("no"); }, 5000));
}

void TestMpvPlayer::playsSeeksAndReportsTheEnd()
{
    Stage stage;
    QSignalSpy completed(stage.player.get(), &PlayerBackend::completedChanged);
    stage.player->open(media("clip.mkv"), false);
    QVERIFY(stage.waitForDuration());
    stage.player->play();
    QVERIFY(QTest::qWaitFor([&] { return stage.player->isPlaying(); }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return stage.player->position() >= 700; }, 10000));

    QVERIFY(QTest::qWaitFor([&] { return stage.item->framesRendered() > 5; }, 5000));
    const QImage frame = stage.window->grabWindow();
    QCOMPARE_GT(litShare(frame), 0.5);

    stage.player->pause();
    stage.player->seek(2500);
    QVERIFY(QTest::qWaitFor([&] { return std::abs(stage.player->position() - 2500) < 150; }, 5000));
    QVERIFY(!stage.player->isPlaying());

    stage.player->setRate(2.0);
    stage.player->play();
    QVERIFY(QTest::qWaitFor([&] { return stage.player->isCompleted(); }, 10000));
    QVERIFY(!completed.isEmpty());
    QCOMPARE(completed.last().at(0).toBool(), true);
    QVERIFY(!stage.player->isPlaying());
}

// A stream whose host goes mid-film stops where its data ends, and that is no end of the film:
// mpv reports its end of file all the same. The whole file, served the same way, completes.
void TestMpvPlayer::aBrokenStreamIsNotTheEnd_data()
{
    QTest::addColumn<double>("cutAt");
    QTest::addColumn<AfterCut>("after");
    QTest::addColumn<double>("resumeAt");
    QTest::newRow("host gone at a third") << 0.35 << AfterCut::Gone << 0.0;
    QTest::newRow("host answering 503 at a third") << 0.35 << AfterCut::Unavailable << 0.0;
    QTest::newRow("host gone at nine tenths") << 0.9 << AfterCut::Gone << 0.0;
    QTest::newRow("resumed at half, host gone just after") << 0.56 << AfterCut::Gone << 0.5;
    QTest::newRow("whole file") << 1.0 << AfterCut::Gone << 0.0;
}

void TestMpvPlayer::aBrokenStreamIsNotTheEnd()
{
    QFETCH(double, cutAt);
    QFETCH(AfterCut, after);
    QFETCH(double, resumeAt);
    std::unique_ptr<FakeService> host = FakeService::plain();
    installCutStream(*host, media("late.mkv"), cutAt, after);
    Stage stage;
    QSignalSpy completed(stage.player.get(), &PlayerBackend::completedChanged);
    // The file is a minute long; a resumed opening starts within it.
    const qint64 startMs = qint64(resumeAt * 60'000);
    stage.player->open(host->origin() + QStringLiteral("/media/late.mkv"), true,
                       startMs > 0 ? std::optional<qint64>(startMs) : std::nullopt);
    QVERIFY(stage.waitForDuration());
    const qint64 duration = stage.player->duration();
    QCOMPARE_GE(duration, 59'000);
    stage.player->setRate(4.0);
    // Played, then stopped: the data ran out, or the file ended.
    QVERIFY(QTest::qWaitFor([&] { return stage.player->position() > startMs + 1000 && !stage.player->isPlaying(); },
                            45000));
    QTest::qWait(500);
    const qint64 stoppedAt = stage.player->position();
    if (cutAt >= 1.0) {
        QVERIFY(stage.player->isCompleted());
        QVERIFY(!completed.isEmpty());
        QCOMPARE(completed.last().at(0).toBool(), true);
        return;
    }
    QVERIFY(!stage.player->isCompleted());
    for (const QList<QVariant> &report : completed)
        QCOMPARE(report.at(0).toBool(), false);
    // Where the data ran out, and it stays there: no jump to the end.
    QCOMPARE_LT(std::abs(stoppedAt - qint64(cutAt * double(duration))), 6000);
    QTest::qWait(1000);
    QCOMPARE(stage.player->position(), stoppedAt);
    QCOMPARE(stage.player->duration(), duration);
    QVERIFY(!stage.player->isPlaying());
}

// Events as the player sees them: "open N", "seek N", "restart" (playback starts again),
// "rate R", and "P@T" (position P shown at T ms of the clock); what counts as played.
void TestMpvPlayer::onlyPlayedPositionsCount_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<qint64>("played");
    QTest::newRow("played on") << "open 0; restart; 0@0; 1000@1000; 2000@2000" << qint64(2000);
    QTest::newRow("a leap to the end") << "open 0; restart; 0@0; 5000@5000; 300000@5100" << qint64(5000);
    QTest::newRow("resumed, landing at the end") << "open 29301; restart; 300021@300" << qint64(0);
    QTest::newRow("resumed, played on") << "open 29301; restart; 29000@300; 30000@1300" << qint64(30000);
    QTest::newRow("seek ahead, played on")
        << "open 0; restart; 0@0; 1000@1000; seek 250000; restart; 250000@1500; 251000@2500" << qint64(251000);
    QTest::newRow("a restart of its own, far ahead")
        << "open 0; restart; 0@0; 10000@10000; restart; 300000@10500" << qint64(10000);
    QTest::newRow("three times as fast") << "open 0; restart; 0@0; rate 3; 3000@1000; 6000@2000" << qint64(6000);
    QTest::newRow("seek back") << "open 0; restart; 0@0; 20000@20000; seek 1000; restart; 1000@20500" << qint64(1000);
    QTest::newRow("two seeks, the first lands")
        << "open 0; restart; 0@0; seek 30000; seek 50000; restart; 30000@600; 31000@1600" << qint64(31000);
    QTest::newRow("seek to near the end, played to it")
        << "open 0; restart; 0@0; seek 58000; restart; 58000@500; 59900@2400" << qint64(59900);
}

void TestMpvPlayer::onlyPlayedPositionsCount()
{
    QFETCH(QString, events);
    QFETCH(qint64, played);
    PlayedSpan span;
    double rate = 1.0;
    for (const QString &raw : events.split(QLatin1Char(';'))) {
        const QString event = raw.trimmed();
        const QStringList words = event.split(QLatin1Char(' '));
        if (words[0] == QLatin1String("open"))
            span.open(words[1].toLongLong());
        else if (words[0] == QLatin1String("seek"))
            span.aimAt(words[1].toLongLong());
        else if (words[0] == QLatin1String("restart"))
            span.restarted();
        else if (words[0] == QLatin1String("rate"))
            rate = words[1].toDouble();
        else
            span.offer(event.section(QLatin1Char('@'), 0, 0).toLongLong(),
                       event.section(QLatin1Char('@'), 1).toLongLong(), rate);
    }
    QCOMPARE(span.reached(), played);
}

void TestMpvPlayer::drawsUpright()
{
    Stage stage;
    stage.player->open(media("halves.mkv"), false);
    QVERIFY(stage.waitForDuration());
    QVERIFY(QTest::qWaitFor([&] { return stage.item->framesRendered() > 0; }, 5000));
    QTest::qWait(200);
    const QImage frame = stage.window->grabWindow();
    const QColor top = frame.pixelColor(frame.width() / 2, frame.height() / 4);
    const QColor bottom = frame.pixelColor(frame.width() / 2, frame.height() * 3 / 4);
    QVERIFY2(top.red() > 180 && top.blue() < 80, qPrintable(top.name()));
    QVERIFY2(bottom.blue() > 180 && bottom.red() < 80, qPrintable(bottom.name()));
}

void TestMpvPlayer::opensAtAStartPosition()
{
    Stage stage;
    stage.player->open(media("clip.mkv"), false, 3000);
    QVERIFY(stage.waitForDuration());
    QVERIFY(QTest::qWaitFor([&] { return std::abs(stage.player->position() - 3000) < 150; }, 5000));
}

void TestMpvPlayer::refusesEngineAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("openable");
    QTest::newRow("https") << "https://files.example/v/1.mkv" << true;
    QTest::newRow("http") << "http://127.0.0.1:8080/a.mp4" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://files.example/a.mp4" << true;
    QTest::newRow("local path") << "/home/sara/فیلم.mkv" << true;
    QTest::newRow("lavfi") << "av://lavfi:testsrc" << false;
    QTest::newRow("downloader") << "ytdl://files.example/a" << false;
    QTest::newRow("edl") << "edl://%20;/etc/passwd" << false;
    QTest::newRow("memory") << "memory://hello" << false;
    QTest::newRow("file url") << "file:///etc/passwd" << false;
    QTest::newRow("relative path") << "clip.mkv" << false;
    QTest::newRow("no host") << "https:///a.mp4" << false;
    QTest::newRow("empty") << "" << false;
}

void TestMpvPlayer::refusesEngineAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, openable);
    QCOMPARE(PlayerBackend::isOpenable(address), openable);
    if (openable)
        return;
    // The real engine is never handed it: nothing starts.
    Stage stage;
    QSignalSpy buffering(stage.player.get(), &PlayerBackend::bufferingChanged);
    stage.player->open(address, true);
    QTest::qWait(300);
    QVERIFY(buffering.isEmpty());
    QCOMPARE(stage.player->duration(), 0);
}

// A downloaded "film" that is really a playlist or an edit list: mpv reads it as media only,
// asks for nothing it names, and the page hears the usual open failure.
void TestMpvPlayer::downloadedPlaylistsOpenNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("edit list") << QByteArray("# mpv EDL v0\n{url}\n");
    QTest::newRow("m3u list") << QByteArray("#EXTM3U\n{url}\n");
}

void TestMpvPlayer::downloadedPlaylistsOpenNothing()
{
    QFETCH(QByteArray, text);
    std::unique_ptr<FakeService> service = FakeService::plain();
    QFile clip(media("clip.mkv"));
    QVERIFY(clip.open(QIODevice::ReadOnly));
    service->on("GET", "/beacon.mkv", FakeAnswer::bytes(200, clip.readAll(), "video/x-matroska"));
    QTemporaryDir folder;
    const QString film = folder.filePath(QStringLiteral("film.mkv"));
    QFile file(film);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.replace("{url}", (service->origin() + QStringLiteral("/beacon.mkv")).toUtf8()));
    file.close();

    Stage stage;
    QSignalSpy failed(stage.player.get(), &PlayerBackend::failed);
    stage.player->open(film, true);
    QVERIFY(failed.wait(10000));
    QTest::qWait(300);
    QVERIFY(service->requests().isEmpty());
    QCOMPARE(stage.player->duration(), 0);
}

// mpv's own messages reach the log with every address cut to scheme, host and path.
void TestMpvPlayer::logsNoQueries()
{
    std::unique_ptr<FakeService> service = FakeService::plain();
    service->on("GET", "/v.mkv", FakeAnswer::text(403, "no"));
    LogCapture log;
    {
        Stage stage;
        QSignalSpy failed(stage.player.get(), &PlayerBackend::failed);
        stage.player->open(service->origin() + QStringLiteral("/v.mkv?token=SECRET-PLAY-TOKEN#t=token=x"), true);
        QVERIFY(failed.wait(10000));
        QTest::qWait(200);
    }
    QVERIFY(MpvCore::waitForDisposals(10000));
    QVERIFY(!service->requests().isEmpty());
    QVERIFY2(std::any_of(log.lines.cbegin(), log.lines.cend(),
                         [](const QString &line) { return line.contains(QLatin1String("/v.mkv")); }),
             qPrintable(log.lines.join(QLatin1Char('\n'))));
    for (const QString &line : std::as_const(log.lines))
        QVERIFY2(!line.contains(QLatin1String("token=")) && !line.contains(QLatin1String("SECRET")), qPrintable(line));
}

void TestMpvPlayer::addressesInLogLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");
    QTest::newRow("query") << "Failed to open http://127.0.0.1:1/v.mkv?token=S."
                           << "Failed to open http://127.0.0.1:1/v.mkv";
    QTest::newRow("fragment") << "at https://h.test/a/b#k=1 now"
                              << "at https://h.test/a/b now";
    QTest::newRow("user and password") << "https://u:p@h.test:8443/x?y"
                                       << "https://h.test:8443/x";
    QTest::newRow("two addresses") << "http://a.test/1?t=1 -> https://b.test/2?t=2"
                                   << "http://a.test/1 -> https://b.test/2";
    QTest::newRow("inside a longer text")
        << "Error transferring https://h.test/f.mkv?token=S - server replied: Forbidden"
        << "Error transferring https://h.test/f.mkv - server replied: Forbidden";
    QTest::newRow("an @ in the user part") << "http://a@b:pw@h.test/d?e"
                                           << "http://h.test/d";
    QTest::newRow("an address in a path") << "wss://a.test/r/wss://s:pw@h.test/socket?t=1"
                                          << "wss://a.test/r/wss://h.test/socket";
    QTest::newRow("a lone surrogate") << QString(QChar(0xD83C)) + QStringLiteral("https://h.test/a?t=S ")
                                      << QString(QChar::ReplacementCharacter) + QStringLiteral("https://h.test/a ");
    QTest::newRow("no address") << "audio: no device"
                                << "audio: no device";
    QTest::newRow("a local path") << "Opening /home/sara/film.mkv"
                                  << "Opening /home/sara/film.mkv";
}

void TestMpvPlayer::addressesInLogLines()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QCOMPARE(ServiceUrl::forLog(text), logged);
}

void TestMpvPlayer::warmsUpUnseenByThePage()
{
    Stage stage;
    QSignalSpy duration(stage.player.get(), &PlayerBackend::durationChanged);
    QSignalSpy size(stage.player.get(), &PlayerBackend::videoSizeChanged);
    QSignalSpy buffering(stage.player.get(), &PlayerBackend::bufferingChanged);
    QSignalSpy completed(stage.player.get(), &PlayerBackend::completedChanged);
    QSignalSpy failed(stage.player.get(), &PlayerBackend::failed);
    QVERIFY(QTest::qWaitFor([&] { return stage.player->isWarmingUp(); }, 10000));
    QVERIFY(QTest::qWaitFor([&] { return stage.player->isReadyToOpen(); }, 10000));
    QVERIFY(QTest::qWaitFor([&] { return stage.item->framesRendered() > 0; }, 5000));
    QTest::qWait(200);
    QVERIFY(duration.isEmpty());
    // Only the idle engine's "no picture" is reported, never the warm-up's own size.
    for (const QList<QVariant> &reported : size)
        QVERIFY(reported.at(0).toSize().isEmpty());
    QVERIFY(buffering.isEmpty());
    QVERIFY(completed.isEmpty());
    QVERIFY(failed.isEmpty());
    QVERIFY(!stage.player->isPlaying());

    stage.player->open(media("clip.mkv"), false);
    QVERIFY(stage.waitForDuration());
    QVERIFY(QTest::qWaitFor([&] { return stage.player->videoSize() == QSize(320, 180); }, 5000));
    QCOMPARE_GE(stage.player->duration(), 3900);
    QVERIFY(failed.isEmpty());
}

void TestMpvPlayer::opensDuringTheWarmUp_data()
{
    QTest::addColumn<bool>("afterItsPicture");
    QTest::addColumn<bool>("stoppedFirst");
    QTest::newRow("as it starts") << false << false;
    QTest::newRow("once its picture is drawn") << true << false;
    QTest::newRow("after a stop") << false << true;
}

void TestMpvPlayer::opensDuringTheWarmUp()
{
    QFETCH(bool, afterItsPicture);
    QFETCH(bool, stoppedFirst);
    Stage stage;
    QList<QSize> sizes;
    connect(stage.player.get(), &PlayerBackend::videoSizeChanged, this, [&](QSize size) { sizes << size; });
    QSignalSpy failed(stage.player.get(), &PlayerBackend::failed);
    QVERIFY(QTest::qWaitFor([&] { return stage.player->isWarmingUp(); }, 10000));
    if (afterItsPicture)
        QVERIFY(QTest::qWaitFor([&] { return stage.item->framesRendered() > 0; }, 5000));
    if (stoppedFirst)
        stage.player->stop();
    stage.player->open(media("clip.mkv"), true);
    QVERIFY(stage.waitForDuration());
    QVERIFY(QTest::qWaitFor([&] { return stage.player->isPlaying() && stage.player->position() >= 300; }, 10000));
    QCOMPARE(stage.player->videoSize(), QSize(320, 180));
    // The warm-up's own picture size never reached the page.
    QVERIFY2(!sizes.contains(QSize(64, 64)), qPrintable(QString::number(sizes.size())));
    QVERIFY(failed.isEmpty());
}

// The window's warm-up, then a page's item in the same window drawing the player it hands
// over: the page gets a player that opens at once and draws, and the warm-up's item goes.
struct HandOver
{
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    std::unique_ptr<MpvPlayer> player;
    MpvVideoItem *item = nullptr;
    QPointer<MpvWindowWarmUp> warmUp;

    HandOver()
    {
        window->resize(320, 180);
        window->show();
    }

    ~HandOver()
    {
        window.reset();
        player.reset();
    }

    bool take()
    {
        warmUp = MpvWindowWarmUp::start(window.get(), testOptions());
        if (!warmUp || !QTest::qWaitFor([this] { return warmUp->isReady(); }, 10000))
            return false;
        player = MpvWindowWarmUp::takePlayer();
        if (!player)
            return false;
        item = new MpvVideoItem(window->contentItem());
        item->setSize(QSizeF(320, 180));
        item->setPlayer(player.get());
        return true;
    }
};

void TestMpvPlayer::handsTheWindowsWarmedUpPlayerToAPage()
{
    const int before = MpvCore::liveCount();
    {
        HandOver stage;
        QVERIFY(!MpvWindowWarmUp::takePlayer());
        QPointer<MpvWindowWarmUp> warmUp = MpvWindowWarmUp::start(stage.window.get(), testOptions());
        QVERIFY(warmUp);
        // One at a time, and nothing to take before its picture is drawn.
        QVERIFY(!MpvWindowWarmUp::start(stage.window.get(), testOptions()));
        QVERIFY(!MpvWindowWarmUp::takePlayer());
        delete warmUp.data();

        QVERIFY(stage.take());
        QVERIFY(!MpvWindowWarmUp::takePlayer());
        QVERIFY(stage.player->isReadyToOpen());
        QList<QSize> sizes;
        connect(stage.player.get(), &PlayerBackend::videoSizeChanged, this, [&](QSize size) { sizes << size; });
        QSignalSpy failed(stage.player.get(), &PlayerBackend::failed);
        const quint64 drawn = stage.item->framesRendered();
        stage.player->open(media("clip.mkv"), false);
        QVERIFY(QTest::qWaitFor([&] { return stage.player->duration() > 0; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return stage.item->framesRendered() > drawn; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return stage.warmUp.isNull(); }, 5000));
        QTest::qWait(100);
        QCOMPARE_GT(litShare(stage.window->grabWindow()), 0.5);
        QCOMPARE(stage.player->videoSize(), QSize(320, 180));
        QVERIFY(!sizes.contains(QSize(64, 64)));
        QVERIFY(failed.isEmpty());
    }
    QVERIFY(MpvCore::waitForDisposals(10000));
    QCOMPARE(MpvCore::liveCount(), before);
}

void TestMpvPlayer::isDestroyedCleanlyManyTimes()
{
    // The leak check runs it with one round and with ten: what a destroyed item leaves grows.
    // Each round opens a file at once, closes a page during its warm-up, opens one after it and
    // opens one in a player handed over by the window's warm-up.
    const int rounds =
        qEnvironmentVariableIsSet("VELMORA_ITEM_ROUNDS") ? qEnvironmentVariableIntValue("VELMORA_ITEM_ROUNDS") : 10;
    const int before = MpvCore::liveCount();
    for (int round = 0; round < rounds; ++round) {
        {
            Stage stage;
            stage.player->open(media("clip.mkv"), true);
            QVERIFY(QTest::qWaitFor([&] { return stage.item->framesRendered() > 0; }, 10000));
        }
        {
            Stage stage;
            QVERIFY(QTest::qWaitFor([&] { return stage.player->isWarmingUp(); }, 10000));
        }
        {
            Stage stage;
            QVERIFY(QTest::qWaitFor([&] { return stage.player->isReadyToOpen(); }, 10000));
            const quint64 drawn = stage.item->framesRendered();
            stage.player->open(media("clip.mkv"), true);
            QVERIFY(QTest::qWaitFor([&] { return stage.item->framesRendered() > drawn + 2; }, 10000));
        }
        {
            // A render context shared by the warm-up's item and the page's.
            HandOver stage;
            QVERIFY(stage.take());
            stage.player->open(media("clip.mkv"), true);
            QVERIFY(QTest::qWaitFor([&] { return stage.item->framesRendered() > 2; }, 10000));
        }
    }
    QVERIFY(MpvCore::waitForDisposals(10000));
    QCOMPARE(MpvCore::liveCount(), before);
}

QTEST_MAIN(TestMpvPlayer)
#include "test_mpv_player.moc"
