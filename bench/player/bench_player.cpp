// Opening a file in the player: time from open to the first frame drawn, and the longest
// stall of the UI thread meanwhile, against libmpv alone with no video output on the same
// clip. Run under Xvfb:  xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_player [clip] [rounds]
#include "platform/mpv_loader.h"
#include "platform/mpv_player.h"
#include "platform/mpv_video_item.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// libmpv with vo=null: load to the first playback restart, the engine's own first frame.
double referenceFirstFrameMs(const QString &clip)
{
    const MpvApi &api = MpvLoader::api();
    mpv_handle *h = api.create();
    for (auto [k, v] : {std::pair{"vo", "null"}, {"ao", "null"}, {"hwdec", "no"}, {"config", "no"},
                        {"load-scripts", "no"}, {"ytdl", "no"}, {"keep-open", "yes"}, {"idle", "yes"}})
        api.set_option_string(h, k, v);
    api.initialize(h);
    const QByteArray path = clip.toUtf8();
    const char *cmd[] = {"loadfile", path.constData(), nullptr};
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
};

Ours oursFirstFrame(const QString &clip)
{
    QQuickWindow window;
    window.resize(640, 360);
    MpvPlayer player{MpvOptions{QStringLiteral("no"), QStringLiteral("null"), true}};
    auto *item = new MpvVideoItem(window.contentItem());
    item->setSize(QSizeF(640, 360));
    item->setPlayer(&player);
    window.show();
    QTest::qWaitForWindowExposed(&window);
    QTest::qWait(200);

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

    // The engine reports its playback restart once the first frame is drawn (the reference
    // once it is decoded); a frame drawn after that restart counts.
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
    Ours out;
    while (clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (out.firstFrameMs < 0 && restarted && item->framesRendered() > before)
            out.firstFrameMs = clock.nsecsElapsed() / 1e6;
        if (out.firstFrameMs >= 0 && clock.nsecsElapsed() / 1e6 > out.firstFrameMs + 500)
            break;
    }
    ticker.stop();
    out.longestStallMs = widest / 1e6;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    MpvLoader::load();

    QTemporaryDir dir;
    QString clip = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    if (clip.isEmpty()) {
        const QString script = QStringLiteral(VELMORA_SOURCE_DIR "/tests/support/make-clips");
        if (QProcess::execute(QStringLiteral("bash"), {script, dir.path()}) != 0) {
            std::fprintf(stderr, "could not make the clip\n");
            return 1;
        }
        clip = dir.filePath(QStringLiteral("clip.mkv"));
    }

    std::vector<double> reference, first, stall;
    for (int i = 0; i < rounds; ++i) {
        reference.push_back(referenceFirstFrameMs(clip));
        const Ours ours = oursFirstFrame(clip);
        first.push_back(ours.firstFrameMs);
        stall.push_back(ours.longestStallMs);
        MpvPlayer::waitForDisposals(10000);
    }
    const double ref = median(reference);
    const double ourFirst = median(first);
    std::printf("rounds %d\n", rounds);
    std::printf("libmpv vo=null first frame  median %.1f ms\n", ref);
    std::printf("player first frame drawn    median %.1f ms (%.2f x)\n", ourFirst, ref > 0 ? ourFirst / ref : 0);
    std::printf("longest UI stall (opening)  median %.1f ms, worst %.1f ms\n", median(stall),
                *std::max_element(stall.begin(), stall.end()));
    return 0;
}
