// The download manager page with 200 active tasks whose progress ticks every 200 ms each
// (a new list every 16 ms, a sixth of the tasks changed), against the same window with no
// task. Reports the longest frame and the share of the UI thread spent handing lists to
// the page. Run under Xvfb: xvfb-run -a build/bench/bench_download_manager
#include "screen/download_manager/bloc/download_manager_bloc.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace {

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
    double longestFrameMs = 0;
    double feedShare = 0;
    int frames = 0;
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
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&bloc)}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/screen/download_manager/DownloadManagerScreen.qml")));
    view.resize(1280, 900);
    view.show();

    Run run;
    QElapsedTimer frameClock;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        if (frameClock.isValid())
            run.longestFrameMs = std::max(run.longestFrameMs, frameClock.nsecsElapsed() / 1e6);
        frameClock.restart();
        ++run.frames;
    });

    qint64 feedNs = 0;
    int step = 0;
    QTimer ticker;
    ticker.setInterval(16);
    QObject::connect(&ticker, &QTimer::timeout, &view, [&] {
        QElapsedTimer spent;
        spent.start();
        for (int n = step % 12; n < feed->tasks.size(); n += 12) {
            const DownloadTask &t = feed->tasks.at(n);
            feed->tasks[n] = t.copyWith({.receivedBytes = t.receivedBytes() + 400000});
        }
        ++step;
        if (feed->receiver)
            feed->receiver(feed->tasks);
        QCoreApplication::sendPostedEvents();
        feedNs += spent.nsecsElapsed();
    });
    // Warm up, then measure.
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, [&] {
        run = Run{};
        frameClock.invalidate();
        feedNs = 0;
        ticker.start();
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    });
    loop.exec();
    ticker.stop();
    run.feedShare = double(feedNs) / (seconds * 1e9);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const Run empty = measure(0, 5);
    const Run full = measure(200, 5);
    std::printf("empty page:  frames %d, longest frame %.1f ms\n", empty.frames, empty.longestFrameMs);
    std::printf("200 active:  frames %d, longest frame %.1f ms, page updates %.1f %% of the UI thread\n", full.frames,
                full.longestFrameMs, full.feedShare * 100);
    std::printf("budget: no frame over 33 ms beyond the empty page: %s\n",
                full.longestFrameMs <= std::max(33.0, empty.longestFrameMs) ? "met" : "NOT met");
    return 0;
}
