// Opening a file in the player: time from the open command to the first frame drawn, and the
// longest stall of the UI thread meanwhile, against libmpv alone with no video output (the
// player's own option set, vo=null) on the same clip, to its first playback restart.
// Each round measures both sides twice: on fresh handles, and after the player's warm-up
// (one picture drawn before the first file); the reference then plays the same warm-up
// source first, so that what the engine keeps from a first file is on both sides. The player
// with no warm-up is measured in a new window, in one where it has drawn before, and in one
// that has drawn pictures but no video. The client's own case for its first file is the last
// with the window's warm-up: the player drawn once out of sight and handed to the page.
// Run under Xvfb:  xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_player [clip] [rounds]
#include "bench_clip.h"
#include "platform/mpv_loader.h"
#include "platform/mpv_player.h"
#include "platform/mpv_video_item.h"
#include "platform/mpv_window_warm_up.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double worst(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

MpvOptions benchOptions(bool videoSurface, bool warmUp)
{
    MpvOptions options;
    options.hwdec = QStringLiteral("no");
    options.audioOutput = QStringLiteral("null");
    options.videoSurface = videoSurface;
    options.warmUp = warmUp;
    return options;
}

bool waitFor(const MpvApi &api, mpv_handle *h, mpv_event_id id, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (api.wait_event(h, 0.1)->event_id == id)
            return true;
    }
    return false;
}

// libmpv alone: the open command to its first playback restart, read on this thread.
double referenceFirstFrameMs(const QString &clip, bool warmed)
{
    const MpvApi &api = MpvLoader::api();
    mpv_handle *h = api.create();
    MpvPlayer::applyOptions(api, h, benchOptions(false, false));
    api.initialize(h);
    if (warmed) {
        const char *warm[] = {"loadfile", MpvWarmUpPicture::source(), "replace", "pause=yes", nullptr};
        api.command(h, warm);
        waitFor(api, h, MPV_EVENT_PLAYBACK_RESTART, 5000);
        const char *stop[] = {"stop", nullptr};
        api.command(h, stop);
        waitFor(api, h, MPV_EVENT_END_FILE, 5000);
    }
    const QByteArray path = clip.toUtf8();
    const char *cmd[] = {"loadfile", path.constData(), "replace", nullptr};
    QElapsedTimer clock;
    clock.start();
    api.command_async(h, 0, cmd);
    double ms = -1;
    while (clock.elapsed() < 20000) {
        mpv_event *event = api.wait_event(h, 1);
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
            ms = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    api.terminate_destroy(h);
    return ms;
}

struct Ours
{
    double firstFrameMs = -1;
    double longestStallMs = 0;
    double readyMs = -1; // render context made to ready to open
};

// The player with its video item in a window; the file is opened once the player is ready to
// open (the page asks its server first, which takes longer than the warm-up). With no window
// given, a new one: the renderer's first picture in a new OpenGL context costs more.
Ours oursFirstFrame(const QString &clip, bool warmUp, QQuickWindow *usedWindow = nullptr,
                    std::unique_ptr<MpvPlayer> given = nullptr)
{
    std::unique_ptr<QQuickWindow> ownWindow(usedWindow ? nullptr : new QQuickWindow);
    QQuickWindow &window = usedWindow ? *usedWindow : *ownWindow;
    window.resize(640, 360);
    std::unique_ptr<MpvPlayer> made =
        given ? std::move(given) : std::make_unique<MpvPlayer>(benchOptions(true, warmUp));
    MpvPlayer &player = *made;
    auto *item = new MpvVideoItem(window.contentItem());
    item->setSize(QSizeF(640, 360));
    item->setPlayer(&player);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("the bench window was not exposed");
    Ours out;
    QElapsedTimer ready;
    // A first frame that never comes shows as the figures' absence.
    (void)QTest::qWaitFor(
        [&] {
            if (!ready.isValid() && player.core()->renderReady.load())
                ready.start();
            return player.isReadyToOpen();
        },
        10000);
    if (ready.isValid())
        out.readyMs = ready.nsecsElapsed() / 1e6;
    QTest::qWait(100);

    // Ticks every millisecond; the widest gap is the longest time the UI thread was busy.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 widest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        widest = std::max(widest, now - last);
        last = now;
    });

    // The engine reports its playback restart once the renderer has taken the first frame;
    // the frame counts once its draw has ended.
    bool restarted = false;
    bool started = false;
    QObject::connect(&player, &PlayerBackend::bufferingChanged, [&](bool buffering) {
        started = started || buffering;
        restarted = restarted || (started && !buffering);
    });
    const quint64 before = item->framesRendered();
    clock.start();
    ticker.start();
    player.open(clip, true);
    while (clock.elapsed() < 20000) {
        // Sleeps until an event; the ticker wakes it at least every millisecond.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (out.firstFrameMs < 0 && restarted && item->framesRendered() > before)
            out.firstFrameMs = clock.nsecsElapsed() / 1e6;
        if (out.firstFrameMs >= 0 && clock.nsecsElapsed() / 1e6 > out.firstFrameMs + 500)
            break;
    }
    ticker.stop();
    out.longestStallMs = widest / 1e6;
    // A window that stays lets the renderer, and its hold on the handle, go on its next frame.
    const std::weak_ptr<MpvCore> core = player.core();
    delete item;
    (void)QTest::qWaitFor([&] { return core.use_count() <= 1; }, 10000);
    return out;
}

// A picture drawn in a window as the client's pages draw theirs (a texture on a quad), so the
// window has made its texture shaders before the player comes, as the client's window has.
class Picture : public QQuickPaintedItem
{
public:
    using QQuickPaintedItem::QQuickPaintedItem;
    void paint(QPainter *painter) override { painter->fillRect(boundingRect(), QColor(0x29, 0xb6, 0xf6)); }
};

// The client's case for its first file: a window that has drawn pictures, but no video yet,
// and, as the client does once its home page is up, has drawn the engine once out of sight.
Ours oursInDrawnWindow(const QString &clip, bool idleWarmUp)
{
    QQuickWindow window;
    window.resize(640, 360);
    auto *picture = new Picture(window.contentItem());
    picture->setSize(QSizeF(160, 90));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("the bench window was not exposed");
    QTest::qWait(200);
    delete picture;
    std::unique_ptr<MpvPlayer> warmed;
    if (idleWarmUp) {
        MpvWindowWarmUp *warmUp = MpvWindowWarmUp::start(&window, benchOptions(true, true));
        (void)QTest::qWaitFor([&] { return warmUp && warmUp->isReady(); }, 15000);
        QTest::qWait(100);
        warmed = MpvWindowWarmUp::takePlayer();
    }
    return oursFirstFrame(clip, false, &window, std::move(warmed));
}

void printPair(const char *refLabel, const std::vector<double> &ref, const char *oursLabel,
               const std::vector<double> &ours)
{
    const double r = median(ref);
    const double o = median(ours);
    std::printf("%-40s median %6.1f ms\n", refLabel, r);
    std::printf("%-40s median %6.1f ms (%.2f x)\n", oursLabel, o, r > 0 ? o / r : 0);
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    MpvLoader::load();

    QTemporaryDir dir;
    const QString clip = benchClip(argc, argv, dir, QStringLiteral("clip.mkv"));
    if (clip.isEmpty())
        return 1;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 7;

    std::vector<double> refFresh, refWarmed, oursCold, oursDrawn, oursClient, oursUsed, oursWarm, warmUp, stallCold,
        stallWarm;
    for (int i = 0; i < rounds; ++i) {
        refFresh.push_back(referenceFirstFrameMs(clip, false));
        const Ours cold = oursFirstFrame(clip, false);
        MpvCore::waitForDisposals(10000);
        refWarmed.push_back(referenceFirstFrameMs(clip, true));
        const Ours warm = oursFirstFrame(clip, true);
        MpvCore::waitForDisposals(10000);
        {
            // A window in which the player has drawn before, as the page's from its second time
            // on; it goes with the round, so that no window outlives it into the others.
            QQuickWindow usedWindow;
            oursFirstFrame(clip, false, &usedWindow);
            MpvCore::waitForDisposals(10000);
            oursUsed.push_back(oursFirstFrame(clip, false, &usedWindow).firstFrameMs);
            MpvCore::waitForDisposals(10000);
        }
        oursDrawn.push_back(oursInDrawnWindow(clip, false).firstFrameMs);
        MpvCore::waitForDisposals(10000);
        oursClient.push_back(oursInDrawnWindow(clip, true).firstFrameMs);
        MpvCore::waitForDisposals(10000);
        oursCold.push_back(cold.firstFrameMs);
        stallCold.push_back(cold.longestStallMs);
        oursWarm.push_back(warm.firstFrameMs);
        stallWarm.push_back(warm.longestStallMs);
        warmUp.push_back(warm.readyMs);
    }
    std::printf("rounds %d\n", rounds);
    printPair("libmpv vo=null, fresh handle", refFresh, "player first frame, no warm-up", oursCold);
    std::printf("%-40s median %6.1f ms (%.2f x the fresh handle)\n", "no warm-up, window that played before",
                median(oursUsed), median(refFresh) > 0 ? median(oursUsed) / median(refFresh) : 0);
    std::printf("%-40s median %6.1f ms (%.2f x the fresh handle)\n", "no warm-up, window that drew pictures",
                median(oursDrawn), median(refFresh) > 0 ? median(oursDrawn) / median(refFresh) : 0);
    std::printf("%-40s median %6.1f ms (%.2f x the fresh handle)\n", "client's window, after its idle warm-up",
                median(oursClient), median(refFresh) > 0 ? median(oursClient) / median(refFresh) : 0);
    printPair("libmpv vo=null, after the warm-up source", refWarmed, "player first frame, after its warm-up", oursWarm);
    std::printf("%-40s median %6.1f ms (%.2f x the fresh handle)\n", "player first frame, after its warm-up",
                median(oursWarm), median(refFresh) > 0 ? median(oursWarm) / median(refFresh) : 0);
    std::printf("%-40s median %6.1f ms\n", "warm-up (render context to ready)", median(warmUp));
    std::printf("longest UI stall (opening), no warm-up    median %.1f ms, worst %.1f ms\n", median(stallCold),
                worst(stallCold));
    std::printf("longest UI stall (opening), after warm-up median %.1f ms, worst %.1f ms\n", median(stallWarm),
                worst(stallWarm));
    return 0;
}
