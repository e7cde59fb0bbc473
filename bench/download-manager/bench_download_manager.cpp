// The download manager page with 200 active tasks whose progress ticks every 200 ms each
// (every 16 ms a twelfth of the tasks report, each report a new list, as the engine sends
// them), against the same window with no task. A spinning square draws frames at the display's rate in both runs, so the empty
// page is a fair baseline. Reports the longest frame (between two frames' starts on the UI
// thread), the share of the UI thread that is busy, and the share spent handing lists to
// the page (the controller, the model and the bindings that follow).
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x900x24" build/bench/bench_download_manager
#include "screen/download_manager/bloc/download_manager_bloc.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace {

const char kScene[] = R"(
import QtQuick
import Velmora

Item {
    property alias controller: screen.controller
    DownloadManagerScreen { id: screen; anchors.fill: parent }
    Rectangle {
        x: 8; y: 8; width: 24; height: 24
        color: "#29B6F6"
        RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
    }
}
)";

qint64 cpuNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
qint64 threadCpuNs() { return cpuNs(CLOCK_THREAD_CPUTIME_ID); }
// Every thread: the UI thread, the scene graph's and the software rasteriser's.
qint64 processCpuNs() { return cpuNs(CLOCK_PROCESS_CPUTIME_ID); }

struct Feed
{
    QList<DownloadTask> tasks;
    std::function<void(const QList<DownloadTask> &)> receiver;
};

QList<DownloadTask> activeTasks(int count)
{
    QList<DownloadTask> tasks;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (int n = 0; n < count; ++n) {
        DownloadTask::Fields f;
        f.id = QString::number(n + 1);
        f.url = QStringLiteral("http://127.0.0.1/") + f.id;
        f.title = QStringLiteral("قسمت ") + f.id;
        f.status = DownloadTaskStatus::active;
        f.totalBytes = 1 << 30;
        f.speedBytesPerSec = 2e6;
        f.createdAt = start.addSecs(-n);
        tasks.append(DownloadTask(f));
    }
    return tasks;
}

struct Run
{
    std::vector<double> frames; // ms between the starts of two frames
    double busyShare = 0;
    double processShare = 0; // in cores
    double feedShare = 0;

    double longest() const { return frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end()); }
    double percentile(double p) const
    {
        if (frames.empty())
            return 0;
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
    }
};

Run measure(int count, int seconds)
{
    auto feed = std::make_shared<Feed>();
    feed->tasks = activeTasks(count);
    DownloadManagerCalls calls;
    calls.init = []() -> QCoro::Task<DataState<NoData>> { co_return DataSuccess<NoData>(NoData{}); };
    calls.tasks = [feed] { return feed->tasks; };
    calls.subscribe = [feed](QObject *, std::function<void(const QList<DownloadTask> &)> receiver) {
        feed->receiver = std::move(receiver);
        return QMetaObject::Connection();
    };
    DownloadManagerBloc bloc(calls);
    bloc.start();

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData(kScene, QUrl::fromLocalFile(QStringLiteral("/bench/download-manager.qml")));
    QObject *root =
        component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&bloc)}});
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        std::exit(1);
    }
    view.setContent(QUrl(), &component, root);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 900);
    view.show();

    Run run;
    bool measuring = false;
    QElapsedTimer frameClock;
    QObject::connect(
        &view, &QQuickWindow::afterAnimating, &view,
        [&] {
            if (measuring && frameClock.isValid())
                run.frames.push_back(frameClock.nsecsElapsed() / 1e6);
            frameClock.restart();
        },
        Qt::DirectConnection);

    // The UI thread's own processor time (the scene graph renders on its own thread).
    qint64 busyStartNs = 0;
    qint64 processStartNs = 0;
    qint64 feedNs = 0;
    int step = 0;
    QTimer ticker;
    ticker.setInterval(16);
    QObject::connect(&ticker, &QTimer::timeout, &view, [&] {
        QElapsedTimer spent;
        spent.start();
        // As the engine does: each task's progress report is a new list of its own.
        for (int n = step % 12; n < feed->tasks.size(); n += 12) {
            const DownloadTask &t = feed->tasks.at(n);
            feed->tasks[n] = t.copyWith({.receivedBytes = t.receivedBytes() + 400000});
            if (feed->receiver)
                feed->receiver(feed->tasks);
        }
        ++step;
        QCoreApplication::sendPostedEvents();
        feedNs += spent.nsecsElapsed();
    });
    // Warm up with the ticks running, then measure.
    ticker.start();
    QEventLoop loop;
    QElapsedTimer wall;
    QTimer::singleShot(1500, &loop, [&] {
        measuring = true;
        frameClock.invalidate();
        feedNs = 0;
        busyStartNs = threadCpuNs();
        processStartNs = processCpuNs();
        wall.start();
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    });
    loop.exec();
    measuring = false;
    const double wallNs = double(wall.nsecsElapsed());
    const qint64 busyNs = threadCpuNs() - busyStartNs;
    const qint64 processNs = processCpuNs() - processStartNs;
    ticker.stop();
    run.feedShare = double(feedNs) / wallNs;
    run.busyShare = double(busyNs) / wallNs;
    run.processShare = double(processNs) / wallNs;
    return run;
}

void report(const char *name, const Run &run)
{
    std::printf("%-12s frames %zu, longest %.1f ms, p99 %.1f ms, UI thread busy %.1f %%, page updates %.1f %%, "
                "all threads %.2f cores\n",
                name, run.frames.size(), run.longest(), run.percentile(0.99), run.busyShare * 100, run.feedShare * 100,
                run.processShare);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const Run empty = measure(0, seconds);
    const Run full = measure(200, seconds);
    report("empty page:", empty);
    report("200 active:", full);
    std::printf("page's share of the UI thread: %.1f %%\n", (full.busyShare - empty.busyShare) * 100);
    std::printf("budget: no frame over 33 ms beyond the empty page: %s\n",
                full.longest() <= std::max(33.0, empty.longest()) ? "met" : "NOT met");
    return 0;
}
