#include "hooks/bench_hooks.h"

#include "app/bootstrap.h"
#include "app/service_locator.h"
#include "core/router.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <vector>

namespace {

QElapsedTimer &sinceStart()
{
    static QElapsedTimer clock;
    return clock;
}

void printAndQuit(const char *name, qint64 ms)
{
    std::fprintf(stdout, "%s %lld\n", name, static_cast<long long>(ms));
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name && item->isVisible())
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Scrolls a Flickable down at a steady speed until it has stayed at its end for a while,
// and writes down the time between the frames shown meanwhile.
class ScrollRun : public QObject
{
public:
    ScrollRun(QQuickWindow *window, QString name) : QObject(window), m_window(window), m_name(std::move(name))
    {
        m_tick.setInterval(16);
        connect(&m_tick, &QTimer::timeout, this, [this] { step(); });
        connect(window, &QQuickWindow::frameSwapped, this, [this] { frame(); }, Qt::DirectConnection);
        m_tick.start();
        m_clock.start();
    }

private:
    void step()
    {
        if (!m_target) {
            m_target = findItem(m_window->contentItem(), m_name);
            if (!m_target) {
                if (m_clock.elapsed() > 30000)
                    finish(QStringLiteral("no item named ") + m_name);
                return;
            }
            // Give the first page a moment to arrive.
            m_idleSince = m_clock.elapsed();
            return;
        }
        const double originY = m_target->property("originY").toDouble();
        const double contentHeight = m_target->property("contentHeight").toDouble();
        const double maxY = originY + contentHeight - m_target->height();
        const double y = m_target->property("contentY").toDouble();
        if (contentHeight != m_lastHeight) {
            m_lastHeight = contentHeight;
            m_idleSince = m_clock.elapsed();
        }
        if (y < maxY) {
            m_scrolling = true;
            m_target->setProperty("contentY", std::min(maxY, y + kStep));
            m_idleSince = m_clock.elapsed();
            return;
        }
        // At the end: more may still come; done once nothing has grown for a while.
        m_scrolling = false;
        m_lastFrame = -1;
        if (m_clock.elapsed() - m_idleSince > 3000)
            finish(QString());
    }

    void frame()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (m_scrolling && m_lastFrame >= 0)
            m_frames.push_back(double(now - m_lastFrame) / 1e6);
        m_lastFrame = m_scrolling ? now : -1;
    }

    void finish(const QString &error)
    {
        m_tick.stop();
        if (!error.isEmpty()) {
            std::fprintf(stdout, "scroll-error %s\n", qPrintable(error));
        } else {
            std::vector<double> sorted = m_frames;
            std::sort(sorted.begin(), sorted.end());
            const auto at = [&sorted](double q) {
                return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, std::size_t(q * double(sorted.size())))];
            };
            const int count = m_target->property("count").toInt();
            std::fprintf(stdout, "scroll-items %d\nscroll-frames %zu\nframe-ms-max %.1f\nframe-ms-p99 %.1f\nframe-ms-median %.1f\n",
                         count, sorted.size(), sorted.empty() ? 0.0 : sorted.back(), at(0.99), at(0.5));
            std::fprintf(stdout, "frames-over-33ms %lld\n",
                         static_cast<long long>(std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 33; })));
        }
        std::fprintf(stdout, "peak-rss-kib %ld\n", peakResidentKiB());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

    static constexpr double kStep = 60; // px per tick: about 3,750 px/s
    QQuickWindow *m_window;
    QString m_name;
    QPointer<QQuickItem> m_target;
    QTimer m_tick;
    QElapsedTimer m_clock;
    std::vector<double> m_frames;
    qint64 m_lastFrame = -1;
    qint64 m_idleSince = 0;
    double m_lastHeight = -1;
    bool m_scrolling = false;
};

// Clicks the named button (if any), then saves the window and leaves.
void takeShot(QPointer<QQuickWindow> window, const QString &path, const QString &click, int delay)
{
    QTimer::singleShot(delay, window, [window, path, click] {
        if (!click.isEmpty()) {
            QQuickItem *item = findItem(window->contentItem(), click);
            if (item)
                QMetaObject::invokeMethod(item, "clicked");
            else
                std::fprintf(stdout, "shot-error no item named %s\n", qPrintable(click));
        }
        QTimer::singleShot(600, window, [window, path] {
            const bool saved = window->grabWindow().save(path);
            std::fprintf(stdout, saved ? "shot %s\n" : "shot-error cannot write %s\n", qPrintable(path));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        });
    });
}

// Pushes VELMORA_BENCH_ROUTE once "/main" is reached; the registry is filled by then.
void openBenchRoute(QQuickWindow *window)
{
    const QString route = qEnvironmentVariable("VELMORA_BENCH_ROUTE");
    if (route.isEmpty() || !window)
        return;
    const QVariant extra = QJsonDocument::fromJson(qgetenv("VELMORA_BENCH_EXTRA")).toVariant();
    const QString scroll = qEnvironmentVariable("VELMORA_BENCH_SCROLL");
    Router *router = &locator().router();
    QPointer<QQuickWindow> guard(window);
    auto pushed = std::make_shared<bool>(false);
    QObject::connect(router, &Router::changed, window, [router, route, extra, scroll, guard, pushed] {
        if (*pushed || router->location() != QLatin1String("/main") || !guard)
            return;
        *pushed = true;
        // After the navigation in progress.
        QTimer::singleShot(0, guard, [router, route, extra, scroll, guard] {
            router->open(route, extra);
            if (!scroll.isEmpty() && guard)
                new ScrollRun(guard, scroll);
            const QString shot = qEnvironmentVariable("VELMORA_BENCH_SHOT");
            if (!shot.isEmpty() && guard) {
                bool ok = false;
                const int delay = qEnvironmentVariableIntValue("VELMORA_BENCH_SHOT_DELAY", &ok);
                takeShot(guard, shot, qEnvironmentVariable("VELMORA_BENCH_CLICK"), ok ? delay : 3000);
            }
        });
    });
}

// Reports the arrival at VELMORA_BENCH_UNTIL, then leaves.
void reportArrival(const QString &until)
{
    Router *router = &locator().router();
    auto reported = std::make_shared<bool>(false);
    QObject::connect(router, &Router::changed, qApp, [router, until, reported] {
        if (*reported || router->location() != until)
            return;
        *reported = true;
        printAndQuit("reached-ms", sinceStart().elapsed());
    });
}

void windowLoaded(QQuickWindow *window, Bootstrap &bootstrap)
{
    if (qEnvironmentVariableIntValue("VELMORA_QUIT_AFTER_FIRST_FRAME") == 1) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, qApp,
            [] { printAndQuit("first-frame-ms", sinceStart().elapsed()); }, Qt::SingleShotConnection);
    }
    // The router exists only once the registry is filled.
    QPointer<QQuickWindow> guard(window);
    Bootstrap *boot = &bootstrap;
    auto installed = std::make_shared<bool>(false);
    QObject::connect(boot, &Bootstrap::stateChanged, qApp, [boot, guard, installed] {
        if (*installed || boot->state() != Bootstrap::Ready)
            return;
        *installed = true;
        const QString until = qEnvironmentVariable("VELMORA_BENCH_UNTIL");
        if (!until.isEmpty())
            reportArrival(until);
        openBenchRoute(guard);
    });
}

} // namespace

namespace BenchHooks {

void startClock()
{
    sinceStart().start();
}

StartHooks startHooks()
{
    return StartHooks{&windowLoaded};
}

} // namespace BenchHooks
