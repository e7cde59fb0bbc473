/*
 * Times and measures a running client from inside its own process: the environment selects the
 * runs, and figures go to stdout as "name value" lines. The window hook sets up the start-up watch
 * at once and the other runs once the bootstrap is ready, because they need the router. From then
 * on each run is driven by router changes and timers on the UI thread, while frame times are taken
 * in direct connections that run where the frame is swapped. State crossing between those threads
 * sits mainly in atomics. The start clock must be started first, as the start-up and arrival
 * figures count from it. A run ends by quitting the application, unless it hands over to a
 * reference run that repeats the measurement on a plain view.
 */
#include "hooks/bench_hooks.h"
#include "hooks/memory_snapshot.h"

#include "app/bootstrap.h"
#include "app/locator.h"
#include "core/router.h"
#include "data/local/temp_db.h"
#include "platform/mpv_loader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <sys/resource.h>
#include <ctime>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

// The one clock behind the start-up and arrival figures. BenchHooks::startClock() has to start it
// before anything reads a time from it.
QElapsedTimer &sinceStart()
{
    // A function-local static is initialised once even with several threads calling, which matters
    // because StartWatch::swapped() reads it on the render thread.
    static QElapsedTimer clock;
    return clock;
}

// Writes one figure and ends the run. The quit goes through a zero timer, so the router signal or
// timer handler that called this returns before the event loop stops.
void printAndQuit(const char *name, qint64 ms)
{
    std::fprintf(stdout, "%s %lld\n", name, static_cast<long long>(ms));
    // Output to a pipe or a file is buffered in blocks, so the figure is pushed out here instead
    // of waiting for a full buffer or the exit.
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// Depth-first search through the visual tree that returns the first visible item with the name, a
// parent before its children. isVisible() also takes the ancestors into account, so nothing inside
// a hidden page matches. Callers have to handle null: the item may not be made yet.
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

// Processor time of the calling thread alone. The figure is the UI thread's only because
// openFirstTitle() calls this from that thread, both for the baseline and on each tick.
qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

using BenchMemory::peakResidentKiB;
using BenchMemory::residentKiB;

// The longest gap between a UI-thread timer's ticks, beyond the tick itself, and when it ended.
struct LongestGap
{
    // Used both as the timers' interval and as the part subtracted from a gap, so an undisturbed
    // tick counts as about zero. A timer that feeds tick() with another interval would skew the
    // result.
    static constexpr int tickMs = 5;
    double ms = 0;
    double atMs = 0;
    // Negative means no tick yet: the first call then only sets the baseline. A caller that wants
    // the time before the first tick counted sets this beforehand, as openFirstTitle() does with
    // 0.
    qint64 lastNs = -1;
    // A gap is counted from no earlier than fromNs.
    void tick(qint64 nowNs, qint64 fromNs = 0)
    {
        if (lastNs >= 0) {
            // With the last tick at 100 ms, fromNs at 110 ms and now at 140 ms the gap is 140 -
            // 110 - 5 = 25 ms; without fromNs it would be 35 ms. A fromNs later than the last tick
            // cuts off the part before it.
            const double gap = double(nowNs - std::max(lastNs, fromNs)) / 1e6 - tickMs;
            if (gap > ms) {
                ms = gap;
                atMs = double(nowNs) / 1e6;
            }
        }
        // Moved on at each tick, also when the gap was not a record, since a gap spans two
        // neighbouring ticks.
        lastNs = nowNs;
    }
};

// Scrolls a Flickable down at a steady speed until it has stayed at its end for a while,
// and writes down the time between the frames shown meanwhile.
class ScrollRun : public QObject
{
public:
    using Done = std::function<void(QQuickItem *)>;
    // Starts itself: the timer drives step() on the UI thread, and the window owns the object. The
    // item is looked up by name later, so it need not exist yet. The label prefixes the printed
    // names, which keeps a reference run's figures apart from the client's.
    ScrollRun(QQuickWindow *window, QString name, QString label = QStringLiteral("scroll"), Done done = {})
        : QObject(window), m_window(window), m_name(std::move(name)), m_label(std::move(label)), m_done(std::move(done))
    {
        m_tick.setInterval(16);
        connect(&m_tick, &QTimer::timeout, this, [this] { step(); });
        // Direct, so the time is taken at the swap itself on the thread that swaps. A queued call
        // would add the UI thread's delay to the very frame times being measured.
        connect(
            window, &QQuickWindow::frameSwapped, this, [this] { frame(); }, Qt::DirectConnection);
        m_tick.start();
        m_clock.start();
    }

private:
    // One tick of the run: find the item, wait for the first page to settle, scroll while there is
    // content below, then wait at the end for more. Each phase is told from the members alone, so
    // content that arrives late simply leads back to scrolling.
    void step()
    {
        // The QPointer turns null when the item is destroyed, which leads back to this search. The
        // 30 s limit counts from the construction of the run, not from the moment the item went.
        if (!m_target) {
            m_target = findItem(m_window->contentItem(), m_name);
            if (!m_target) {
                if (m_clock.elapsed() > 30000)
                    finish(QStringLiteral("no item named ") + m_name);
                return;
            }
            // Starts the 10 s allowance for the first page at the moment the item is found, not at
            // the start of the run.
            m_idleSince = m_clock.elapsed();
            return;
        }
        // The first page is shown, its pictures painted, before the scroll and its first
        // memory figure: the window has drawn nothing for a while (or 10 s have passed).
        if (m_firstPageKiB < 0 && m_clock.elapsed() - m_idleSince < 10000
            && (m_target->property("contentHeight").toDouble() <= 0 || m_clock.elapsed() - m_lastSwap.load() < 500))
            return;
        // Item views can move the origin of their content as they estimate its size, so the end is
        // counted from originY. With originY 0, a content height of 5000 and a view height of 900,
        // maxY is 4100.
        const double originY = m_target->property("originY").toDouble();
        const double contentHeight = m_target->property("contentHeight").toDouble();
        const double maxY = originY + contentHeight - m_target->height();
        const double y = m_target->property("contentY").toDouble();
        // Growth restarts the wait at the end, so a further page of results is scrolled too.
        // m_lastHeight starts at -1, which makes the first pass count as growth.
        if (contentHeight != m_lastHeight) {
            m_lastHeight = contentHeight;
            m_idleSince = m_clock.elapsed();
        }
        if (y < maxY) {
            // Taken once, just before the first movement. If the content fits in the view this
            // branch is never entered, and the first-page figure is printed as -1.
            if (m_firstPageKiB < 0) {
                m_firstPageKiB = residentKiB();
                snapshot("first");
            }
            m_scrolling = true;
            // The position is set directly, without a flick or an animation, so the speed does not
            // depend on easing. The minimum stops the last step at the end: from 4080 with maxY
            // 4100 it goes to 4100, not 4140.
            m_target->setProperty("contentY", std::min(maxY, y + kStep));
            m_idleSince = m_clock.elapsed();
            return;
        }
        // At the end: more may still come; done once nothing has grown for a while.
        m_scrolling = false;
        // Forgets the last swap, so that the pause at the end is not recorded as one very long
        // frame if scrolling resumes.
        m_lastFrame = -1;
        // Three seconds without growth or movement count as the end of the list.
        if (m_clock.elapsed() - m_idleSince > 3000)
            finish(QString());
    }

    // Called at every swap on the thread that swaps. It notes when the window last drew, which
    // step() uses to tell that the first page has settled, and while scrolling it records the time
    // since the previous swap.
    void frame()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_lastSwap.store(now / 1000000);
        if (m_scrolling && m_lastFrame >= 0)
            m_frames.push_back(double(now - m_lastFrame) / 1e6);
        // The first swap after scrolling starts finds -1 and only sets the baseline, so an
        // interval has both its ends within the scroll.
        m_lastFrame = m_scrolling ? now : -1;
    }

    // Prints the figures and ends the run. On an error the frame figures are left out but the
    // memory figures still come, and the program quits. On success a given m_done takes over
    // instead, so a reference run never follows a failed one.
    void finish(const QString &error)
    {
        m_tick.stop();
        const QByteArray p = m_label.toUtf8();
        if (!error.isEmpty()) {
            std::fprintf(stdout, "%s-error %s\n", p.constData(), qPrintable(error));
        } else {
            // Sorts a copy, since the maximum and the percentiles are read by position. An empty
            // run prints zeros.
            std::vector<double> sorted = m_frames;
            std::sort(sorted.begin(), sorted.end());
            // The index is the share times the count, capped at the last element. With 200 frames
            // 0.99 gives index 198, the second longest, and 0.5 gives index 100.
            const auto at = [&sorted](double q) {
                return sorted.empty() ? 0.0
                                      : sorted[std::min(sorted.size() - 1, std::size_t(q * double(sorted.size())))];
            };
            // The posts of a poster grid drawn as rows, else the view's own count.
            const QVariant posts = m_target->property("postCount");
            // property() returns an invalid QVariant for a name the item does not have, so the
            // choice needs no knowledge of the item's type.
            const int count = (posts.isValid() ? posts : m_target->property("count")).toInt();
            std::fprintf(
                stdout,
                "%s-items %d\n%s-frames %zu\n%s-frame-ms-max %.1f\n%s-frame-ms-p99 %.1f\n%s-frame-ms-median %.1f\n",
                p.constData(), count, p.constData(), sorted.size(), p.constData(), sorted.empty() ? 0.0 : sorted.back(),
                p.constData(), at(0.99), p.constData(), at(0.5));
            std::fprintf(
                stdout, "%s-frames-over-33ms %lld\n", p.constData(),
                static_cast<long long>(std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 33; })));
        }
        snapshot("end");
        std::fprintf(stdout, "%s-rss-first-page-kib %ld\n%s-rss-end-kib %ld\n%s-peak-rss-kib %ld\n", p.constData(),
                     m_firstPageKiB, p.constData(), residentKiB(), p.constData(), peakResidentKiB());
        std::fflush(stdout);
        // With no follow-up, or after an error, control falls through to the quit below.
        if (m_done && error.isEmpty()) {
            // Stays, idle, with the window: the render thread may still be calling frame().
            m_done(m_target);
            return;
        }
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

    // With VELMORA_BENCH_SCROLL_SMAPS=<folder>: where the memory lies after the first page and at the end.
    void snapshot(const char *when) const
    {
        // The label and the moment make up the file name, as in scroll-first.smaps and
        // reference-end.smaps, so the two runs do not overwrite each other's files in the same
        // folder.
        const QString folder = qEnvironmentVariable("VELMORA_BENCH_SCROLL_SMAPS");
        if (!folder.isEmpty())
            BenchMemory::snapshotTo(
                QFile::encodeName(QStringLiteral("%1/%2-%3.smaps").arg(folder, m_label, QLatin1String(when)))
                    .constData());
    }

    static constexpr double kStep = 60; // px per tick: about 3,750 px/s
    QQuickWindow *m_window;
    QString m_name;
    QString m_label;
    Done m_done;
    // Besides holding the figure, -1 marks that scrolling has not begun, which is what step()
    // tests while it waits for the first page.
    long m_firstPageKiB = -1;
    // A QPointer because the page can destroy the item between two ticks.
    QPointer<QQuickItem> m_target;
    QTimer m_tick;
    QElapsedTimer m_clock;
    std::vector<double> m_frames;
    qint64 m_lastFrame = -1;
    // In milliseconds since m_clock started. Written at the swap and read by step() on the UI
    // thread, hence atomic.
    std::atomic<qint64> m_lastSwap{0};
    // When the item was found, last moved or last grew, in milliseconds of m_clock. Both the 10 s
    // wait at the first page and the 3 s wait at the end count from it.
    qint64 m_idleSince = 0;
    double m_lastHeight = -1;
    bool m_scrolling = false;
};

// The reference: a plain GridView over the same model, cell size and place as the scrolled
// grid, one Image and two Texts a cell, laid over the page and scrolled by the same driver.
const char kReferenceGrid[] = R"(
import QtQuick
Rectangle {
    id: root
    property Item source
    color: "#101010"
    GridView {
        objectName: "referenceGrid"
        x: root.source.mapToItem(root, 0, 0).x
        y: root.source.mapToItem(root, 0, 0).y
        width: root.source.width
        height: root.source.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cellWidth: root.source.cellWidth
        cellHeight: root.source.cellHeight
        cacheBuffer: 600
        // A poster grid drawn as rows has its posts apart from its model of rows.
        model: root.source.posts !== undefined ? root.source.posts : root.source.model
        delegate: Item {
            required property var modelData
            width: GridView.view.cellWidth
            height: GridView.view.cellHeight
            Image {
                id: picture
                x: (parent.width - 162) / 2
                width: 162
                height: 214
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                sourceSize: Qt.size(162, 214)
                source: modelData.thumbnail
            }
            Text {
                id: title
                anchors.top: picture.bottom
                anchors.topMargin: 8
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 14
                text: modelData.displayTitle
            }
            Text {
                anchors.top: title.bottom
                anchors.topMargin: 4
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                color: "gray"
                font.pixelSize: 12
                text: modelData.releaseYear
            }
        }
    }
}
)";

// The follow-up of a successful client scroll: lays the plain grid over the page and scrolls it
// with a second ScrollRun. The client's grid stays alive beneath, since the overlay takes its
// geometry and model from it, so the reference's memory figures include that page as well.
void scrollReference(QQuickWindow *window, QQuickItem *grid)
{
    // The grid's own engine is used, so the overlay lives in the same QML environment as the model
    // it reads.
    QQmlEngine *engine = qmlEngine(grid);
    if (!engine || !window) {
        std::fprintf(stdout, "reference-error no engine\n");
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    auto *component = new QQmlComponent(engine, window);
    component->setData(kReferenceGrid, QUrl::fromLocalFile(QStringLiteral("/bench/reference.qml")));
    // The source is given as an initial property because the overlay's bindings read it for the
    // position, cell size and model. Set after creation, it would be null when they are first
    // evaluated.
    auto *overlay = qobject_cast<QQuickItem *>(
        component->createWithInitialProperties({{QStringLiteral("source"), QVariant::fromValue(grid)}}));
    if (!overlay) {
        std::fprintf(stdout, "reference-error %s\n", qPrintable(component->errorString()));
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    // The parent item puts the overlay into the scene; the QObject parent set next gives it an
    // owner, as an object made by a component otherwise belongs to the caller. Both are needed.
    overlay->setParentItem(window->contentItem());
    overlay->setParent(window);
    overlay->setSize(window->contentItem()->size());
    // Far above the page's own items, so the opaque overlay covers them.
    overlay->setZ(1e6);
    // No follow-up is given, so the end of this run quits the program. The window owns the object.
    new ScrollRun(window, QStringLiteral("referenceGrid"), QStringLiteral("reference"));
}

// Watches a carousel at rest for a number of its autoplay steps: the process's CPU time (all
// threads, the software renderer's among them) per step, and the frames drawn during the
// steps and between them. A step is a run of changes of the carousel's position property.
class CarouselRun : public QObject
{
public:
    using Done = std::function<void()>;
    // Position names the property whose changes make up a step: "offset" for the client's strip,
    // "contentX" for the reference. Only the pointer is kept, so it must outlive the run, as the
    // string literals passed here do. Steps must be above zero because the results are divided by
    // it.
    CarouselRun(QQuickWindow *window, QQuickItem *mover, const char *position, QString label, int steps, Done done)
        : QObject(window), m_window(window), m_mover(mover), m_position(position), m_label(std::move(label)),
          m_steps(steps), m_done(std::move(done))
    {
        m_clock.start();
        // The position at rest is the baseline; without it the first tick could take any non-zero
        // position for a movement.
        m_last = m_mover->property(m_position).toDouble();
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(5);
        connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
        // Also read the position as each frame is prepared, so a step's first frame counts as
        // the step's even when it is drawn before the next tick.
        m_animated = connect(window, &QQuickWindow::afterAnimating, this, [this] { tick(); });
        // Direct, so a swap is counted as it happens. frame() therefore touches only atomics.
        m_frames = connect(
            window, &QQuickWindow::frameSwapped, this, [this] { frame(); }, Qt::DirectConnection);
        m_tick.start();
    }

private:
    // User and system time of the whole process in milliseconds: 1 s and 250,000 µs give 1250.
    // Only differences between two calls are used.
    static double cpuMs()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
               + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }

    // Finds where steps begin and end by comparing the position with the last one seen. It runs
    // from the timer and before each frame is drawn, both on the UI thread, so its plain members
    // need no lock.
    void tick()
    {
        // The page may drop the carousel during a run that lasts many seconds; the QPointer is
        // then null.
        if (!m_mover) {
            finish(QStringLiteral("the carousel has gone"));
            return;
        }
        const qint64 now = m_clock.nsecsElapsed();
        const double position = m_mover->property(m_position).toDouble();
        const bool moved = position != m_last;
        m_last = position;
        // Only the change from rest to movement begins a step; further changes within the same
        // step just renew m_lastMove below.
        if (moved && !m_moving) {
            m_moving = true;
            // Measured from the start of the first step to the start of the step after the last.
            if (m_started < 0) {
                // The first step seen opens the measurement and is not yet added to m_stepsSeen.
                // For m_steps = 2 the second start makes it 1 and the third makes it 2 and ends
                // the run, so two whole periods of step and rest are measured.
                m_started = now;
                m_cpuAtStart = cpuMs();
                m_counting.store(true);
            } else if (++m_stepsSeen == m_steps) {
                // Counting stops before anything else, so that frames of the step just beginning
                // are not added to those already measured.
                m_counting.store(false);
                m_cpu = cpuMs() - m_cpuAtStart;
                finish(QString());
                return;
            }
            // Set while the frame is still being prepared, so its swap is counted within the step.
            m_inStep.store(true);
        }
        if (moved)
            m_lastMove = now;
        // A step ends once the position has stood still for 400 ms: a slow frame within a
        // step must not split it, and steps are 5 s apart.
        if (m_moving && !moved && now - m_lastMove > 400'000'000) {
            // The 400 ms of standing still that prove the end have passed with m_inStep set, so
            // frames drawn in them count towards the step, not the rest.
            m_moving = false;
            m_inStep.store(false);
        }
        // Allows 6 s for each step and 15 s on top: 33 s for three steps. It also ends a run whose
        // carousel stops after some of its steps.
        if (m_clock.elapsed() > 15000 + m_steps * 6000)
            finish(QStringLiteral("the carousel did not move"));
    }

    // Render thread.
    void frame()
    {
        // Swaps before the first step and after the last are not counted.
        if (!m_counting.load())
            return;
        if (m_inStep.load())
            m_stepFrames.fetch_add(1);
        else
            m_restFrames.fetch_add(1);
    }

    // Ends the run, with figures or an error. The object is not deleted here; it stays with the
    // window, so its signals have to be cut.
    void finish(const QString &error)
    {
        m_tick.stop();
        // Stopping the timer is not enough: afterAnimating also calls tick(), which would go on
        // counting and reach the time limit while a reference run is under way.
        disconnect(m_frames);
        disconnect(m_animated);
        const QByteArray p = m_label.toUtf8();
        if (!error.isEmpty()) {
            std::fprintf(stdout, "%s-error %s\n", p.constData(), qPrintable(error));
        } else {
            std::fprintf(stdout,
                         "%s-steps %d\n%s-cpu-ms-per-step %.1f\n%s-frames-per-step %.1f\n%s-frames-at-rest %d\n",
                         p.constData(), m_steps, p.constData(), m_cpu / m_steps, p.constData(),
                         double(m_stepFrames.load()) / m_steps, p.constData(), m_restFrames.load());
        }
        std::fflush(stdout);
        // As in ScrollRun, only a successful run hands over; otherwise the program quits.
        if (m_done && error.isEmpty()) {
            m_done();
            return;
        }
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

    QQuickWindow *m_window;
    QPointer<QQuickItem> m_mover;
    const char *m_position;
    QString m_label;
    const int m_steps;
    Done m_done;
    QTimer m_tick;
    QElapsedTimer m_clock;
    QMetaObject::Connection m_frames;
    QMetaObject::Connection m_animated;
    double m_last = 0;
    bool m_moving = false;
    qint64 m_lastMove = 0;
    // Negative until the first step begins; this is what tells the first step from the later ones.
    qint64 m_started = -1;
    int m_stepsSeen = 0;
    double m_cpuAtStart = 0;
    double m_cpu = 0;
    // This and the three members below are shared between tick() on the UI thread and frame() at
    // the swap, hence atomic.
    std::atomic<bool> m_counting{false};
    std::atomic<bool> m_inStep{false};
    std::atomic<int> m_stepFrames{0};
    std::atomic<int> m_restFrames{0};
};

// The reference carousel: a plain ListView of full-width slides, one Image and two Texts each,
// at the slider's size and place, moved on by the same 5 s timer and 700 ms ease-in-out step.
const char kReferenceCarousel[] = R"(
import QtQuick
ListView {
    id: strip
    objectName: "referenceCarousel"
    property var slides: []
    orientation: ListView.Horizontal
    interactive: false
    clip: true
    // Enough slides for every step the run watches.
    model: slides.length > 0 ? 64 : 0
    delegate: Item {
        required property int index
        readonly property var slide: strip.slides[index % strip.slides.length]
        width: strip.width
        height: strip.height
        Image {
            anchors.fill: parent
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize.width: Math.ceil(width)
            source: parent.slide.background
        }
        Text {
            id: title
            anchors.right: parent.right
            anchors.rightMargin: 80
            anchors.bottom: persian.top
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 38
            font.weight: Font.Black
            text: parent.slide.englishTitle
        }
        Text {
            id: persian
            anchors.right: parent.right
            anchors.rightMargin: 80
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 120
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 20
            text: parent.slide.persianTitle
        }
    }
    Timer {
        interval: 5000
        repeat: true
        running: strip.count > 0
        onTriggered: {
            step.from = strip.contentX
            step.to = strip.contentX + strip.width
            step.start()
        }
    }
    NumberAnimation {
        id: step
        target: strip
        property: "contentX"
        duration: 700
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }
}
)";

// Watches the home slider's autoplay, then hides it and watches the reference in its place.
void carouselRuns(QPointer<QQuickWindow> window, int steps, bool reference)
{
    // The strip is searched for inside the slider, so an item of the same name elsewhere on the
    // page cannot be taken. Hidden items do not match either, so both must be on screen when this
    // runs.
    QQuickItem *slider = window ? findItem(window->contentItem(), QStringLiteral("homeSlider")) : nullptr;
    QQuickItem *strip = slider ? findItem(slider, QStringLiteral("sliderStrip")) : nullptr;
    if (!strip) {
        std::fprintf(stdout, "carousel-error no home slider with more than one slide\n");
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return;
    }
    // The reference starts only after the client's steps have been watched, many seconds later,
    // and by then the slider may have gone.
    QPointer<QQuickItem> sliderGuard(slider);
    // Captures by value because it runs from CarouselRun::finish(), long after this function has
    // returned.
    auto startReference = [window, sliderGuard, steps] {
        // A null guard leads to a null engine, so the one check below covers the slider too.
        QQmlEngine *engine = sliderGuard ? qmlEngine(sliderGuard) : nullptr;
        if (!engine || !window) {
            std::fprintf(stdout, "reference-error no engine\n");
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return;
        }
        auto *component = new QQmlComponent(engine, window);
        component->setData(kReferenceCarousel, QUrl::fromLocalFile(QStringLiteral("/bench/carousel.qml")));
        // The slides are handed over at creation from the slider itself, so both carousels show
        // the same data.
        auto *overlay = qobject_cast<QQuickItem *>(
            component->createWithInitialProperties({{QStringLiteral("slides"), sliderGuard->property("slides")}}));
        if (!overlay) {
            std::fprintf(stdout, "reference-error %s\n", qPrintable(component->errorString()));
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return;
        }
        // Converted to the window's coordinates because the overlay's parent is the content item,
        // while the slider may lie deep inside the page.
        const QPointF at = sliderGuard->mapToItem(window->contentItem(), QPointF(0, 0));
        overlay->setParentItem(window->contentItem());
        overlay->setParent(window);
        overlay->setPosition(at);
        overlay->setSize(sliderGuard->size());
        overlay->setZ(1e6);
        // The client's slider stops drawing while the reference runs.
        sliderGuard->setVisible(false);
        // An empty follow-up, so this run's end quits the program.
        new CarouselRun(window, overlay, "contentX", QStringLiteral("reference"), steps, {});
    };
    // Without a reference the follow-up is empty and CarouselRun quits by itself once its figures
    // are printed.
    new CarouselRun(window, strip, "offset", QStringLiteral("carousel"), steps,
                    reference ? CarouselRun::Done(startReference) : CarouselRun::Done());
}

// Clicks the named button (if any), then saves the window and leaves.
void takeShot(QPointer<QQuickWindow> window, const QString &path, const QString &click, int delay)
{
    // The window is the timer's context object: if it is destroyed first the call is dropped, so
    // the lambda can use the pointer without a check.
    QTimer::singleShot(delay, window, [window, path, click] {
        if (!click.isEmpty()) {
            // A missing item is reported, but the picture is still taken and shows what was there
            // instead.
            QQuickItem *item = findItem(window->contentItem(), click);
            if (item)
                QMetaObject::invokeMethod(item, "clicked");
            else
                std::fprintf(stdout, "shot-error no item named %s\n", qPrintable(click));
        }
        // Leaves 600 ms for whatever the click opens to appear. The wait applies without a click
        // as well.
        QTimer::singleShot(600, window, [window, path] {
            // save() picks the image format from the file suffix and returns false if it cannot
            // write; the line printed then says so.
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
    // Without a route nothing is installed, so the scroll, shot and click variables have no effect
    // on their own.
    const QString route = qEnvironmentVariable("VELMORA_BENCH_ROUTE");
    if (route.isEmpty() || !window)
        return;
    // Unset or malformed JSON gives a null document, which becomes an invalid QVariant: the route
    // is then opened without data.
    const QVariant extra = QJsonDocument::fromJson(qgetenv("VELMORA_BENCH_EXTRA")).toVariant();
    const QString scroll = qEnvironmentVariable("VELMORA_BENCH_SCROLL");
    Router *router = &locator().router();
    QPointer<QQuickWindow> guard(window);
    // Shared by the copies of the lambda and alive after this function returns. It makes the route
    // open once only; coming back to "/main" later would otherwise open it again.
    auto pushed = std::make_shared<bool>(false);
    QObject::connect(router, &Router::changed, window, [router, route, extra, scroll, guard, pushed] {
        if (*pushed || router->location() != QLatin1String("/main") || !guard)
            return;
        *pushed = true;
        // After the navigation in progress.
        QTimer::singleShot(0, guard, [router, route, extra, scroll, guard] {
            router->open(route, extra);
            // The page need not be built yet: the run looks for the item by name for up to 30 s.
            if (!scroll.isEmpty() && guard)
                new ScrollRun(guard, scroll, QStringLiteral("scroll"),
                              qEnvironmentVariableIntValue("VELMORA_BENCH_REFERENCE") == 1
                                  ? ScrollRun::Done([guard](QQuickItem *grid) { scrollReference(guard, grid); })
                                  : ScrollRun::Done());
            const QString shot = qEnvironmentVariable("VELMORA_BENCH_SHOT");
            if (!shot.isEmpty() && guard) {
                // Tells an unset or unreadable delay from a zero: "0" is taken as no delay, while
                // an unset variable gives 3000 ms.
                bool ok = false;
                const int delay = qEnvironmentVariableIntValue("VELMORA_BENCH_SHOT_DELAY", &ok);
                takeShot(guard, shot, qEnvironmentVariable("VELMORA_BENCH_CLICK"), ok ? delay : 3000);
            }
        });
    });
}

// Opens the first home row's first title once the home page has settled, and writes down the
// longest gap between the UI thread's 5 ms ticks over the next 4 s (the page's entry, its
// loading, libmpv mapped in the background and the player's warm-up), when libmpv was there,
// and the memory at the end.
void openFirstTitle(QQuickWindow *window)
{
    // Stays empty when no list section has a post. The run then ends with an error line instead of
    // opening nothing.
    std::optional<Post> first;
    for (const HomeSection &section : TempDb::homeSections())
        if (const auto *list = section.as<ListSection>(); list && !list->posts.isEmpty()) {
            // Kept by value, so it does not depend on the sections the loop walks through.
            first = list->posts.first();
            break;
        }
    if (!first) {
        printAndQuit("title-error-no-post", 0);
        return;
    }
    auto *tick = new QTimer(window);
    tick->setTimerType(Qt::PreciseTimer);
    tick->setInterval(LongestGap::tickMs);
    // The clock and the records are shared pointers because the timer's lambda copies them and
    // goes on using them after this function has returned.
    auto clock = std::make_shared<QElapsedTimer>();
    auto gap = std::make_shared<LongestGap>();
    // Zero, not the usual -1, so the time from the clock's start to the first tick counts as a
    // gap. The page's synchronous entry falls into exactly that time.
    gap->lastNs = 0;
    auto mappedAt = std::make_shared<qint64>(-1);
    // The UI thread's own CPU time between two ticks: what the machine's load does not stretch.
    auto busy = std::make_shared<LongestGap>();
    // A reading of the thread's own clock, which does not start at zero, so the baseline has to be
    // taken here.
    busy->lastNs = threadCpuNs();
    QObject::connect(tick, &QTimer::timeout, window, [=] {
        const qint64 now = clock->nsecsElapsed();
        gap->tick(now);
        // LongestGap notes the time in the units it is fed, here processor time. When a new record
        // is set, it is replaced with the wall time, so both "at" figures share one scale.
        const double before = busy->ms;
        busy->tick(threadCpuNs());
        if (busy->ms != before)
            busy->atMs = double(now) / 1e6;
        // Known only to the nearest tick, and left at -1 if the library was not loaded within the
        // 4 s.
        if (*mappedAt < 0 && MpvLoader::isLoaded())
            *mappedAt = now / 1000000;
        if (now < 4000LL * 1000000)
            return;
        tick->stop();
        // The busy record has the tick length subtracted although processor time contains no
        // waiting, so it is added back: 12 ms of work is stored as 7 and printed as 12. A printed
        // 5.0 means that no interval took more than 5 ms of processor time.
        std::fprintf(stdout,
                     "title-stall-max-ms %.1f\ntitle-stall-max-at-ms %.0f\ntitle-busy-max-cpu-ms %.1f\n"
                     "title-busy-max-at-ms %.0f\ntitle-libmpv-mapped-ms %lld\ntitle-rss-kib %ld\n",
                     gap->ms, gap->atMs, busy->ms + LongestGap::tickMs, busy->atMs, static_cast<long long>(*mappedAt),
                     residentKiB());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    // The clock and the timer start before the push, so work done inside push() delays the first
    // tick and shows up as a gap.
    clock->start();
    tick->start();
    locator().router().push(QStringLiteral("/post-details"), QVariant::fromValue(*first));
}

// Reports the arrival at VELMORA_BENCH_UNTIL, then leaves.
void reportArrival(const QString &until)
{
    Router *router = &locator().router();
    auto reported = std::make_shared<bool>(false);
    // The shared flag lets only the first arrival count. The location is compared as a whole, so
    // the variable must hold the exact route.
    QObject::connect(router, &Router::changed, qApp, [router, until, reported] {
        if (*reported || router->location() != until)
            return;
        *reported = true;
        printAndQuit("reached-ms", sinceStart().elapsed());
    });
}

// The start-up figures: the first frame as the render thread swaps it, the longest gap
// between the UI thread's 5 ms ticks from then to "/main" and to the first home poster, the
// times of both, and the resident memory at each point.
class StartWatch : public QObject
{
public:
    // Has to be made before the first frame is swapped, since that swap is one of the figures. The
    // window owns it.
    StartWatch(QQuickWindow *window, bool quitAfterFirstFrame, bool untilPosters)
        : QObject(window), m_window(window), m_quitAfterFirstFrame(quitAfterFirstFrame), m_untilPosters(untilPosters)
    {
        // Direct, so that the first frame is timed at the swap and not when the UI thread next
        // gets round to its events.
        connect(
            window, &QQuickWindow::frameSwapped, this, [this] { swapped(); }, Qt::DirectConnection);
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(LongestGap::tickMs);
        connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
        m_tick.start();
    }

    // Called on each router change that lands on "/main"; only the first counts. It fixes the
    // stall figures as they stand, while m_gap runs on for the posters. Without posters to wait
    // for, it also prints the report.
    void reachedMain()
    {
        if (m_mainMs >= 0)
            return;
        m_mainMs = sinceStart().elapsed();
        m_mainKiB = residentKiB();
        m_stallToMain = m_gap.ms;
        m_stallToMainAt = m_gap.atMs;
        if (!m_untilPosters)
            report();
    }

private:
    // Render thread.
    void swapped()
    {
        // Read before the memory figures, so that the time spent gathering them is not part of the
        // result.
        const qint64 now = sinceStart().nsecsElapsed();
        if (m_firstFrameNs.load() < 0) {
            // A plain member, so it is written before the atomic store below: a thread that sees
            // the frame's time then also sees this value. The posters' figures follow the same
            // order.
            m_firstFrameKiB = residentKiB();
            m_firstFrameNs.store(now);
            if (m_quitAfterFirstFrame) {
                std::fprintf(stdout, "first-frame-ms %.1f\nfirst-frame-rss-kib %ld\n", double(now) / 1e6,
                             m_firstFrameKiB);
                std::fflush(stdout);
                // Posted to the UI thread, because this code runs on the render thread.
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            }
        }
        // tick() has seen a poster item and asked for a frame; the first swap after that is taken
        // as the posters' time.
        if (m_postersArmed.load() && m_postersNs.load() < 0) {
            m_postersKiB = residentKiB();
            m_postersNs.store(now);
            BenchMemory::snapshotOnce();
            // Queued, so report() runs on the UI thread, where it may stop the timer and touch the
            // plain members.
            QMetaObject::invokeMethod(
                this, [this] { report(); }, Qt::QueuedConnection);
        }
    }

    // Runs every 5 ms on the UI thread. Until the report it measures stalls and looks for the
    // first poster; after it, only the slide's pictures are followed.
    void tick()
    {
        const qint64 now = sinceStart().nsecsElapsed();
        if (m_reported) {
            // The slide's pictures may come after the figures above; the watch lingers for them.
            watchSlide(now);
            // Printed once, as the timer stops right after. If the program quits before both
            // pictures are ready, these lines do not appear.
            if (m_slidePosterNs >= 0 && m_slideBackdropNs >= 0) {
                std::fprintf(stdout, "slide-made-ms %.1f\nslide-poster-ready-ms %.1f\nslide-backdrop-ready-ms %.1f\n",
                             double(m_slideMadeNs) / 1e6, double(m_slidePosterNs) / 1e6,
                             double(m_slideBackdropNs) / 1e6);
                std::fflush(stdout);
                m_tick.stop();
            }
            return;
        }
        // Stalls count from the first frame.
        const qint64 first = m_firstFrameNs.load();
        // The first frame's time goes in as the lower bound, so a gap that spans it counts only
        // from there: ticks at 200 and 260 ms with the first frame at 240 ms give 260 - 240 - 5 =
        // 15 ms. Before that frame only the baseline is moved on.
        if (first >= 0)
            m_gap.tick(now, first);
        else
            m_gap.lastNs = now;
        if (m_untilPosters && m_mainMs >= 0)
            watchSlide(now);
        if (m_untilPosters && m_mainMs >= 0 && !m_postersArmed.load()
            && (findItem(m_window->contentItem(), QStringLiteral("posterImage"))
                || findItem(m_window->contentItem(), QStringLiteral("singleImage")))) {
            // Fixed before the frame is asked for, so the stall figure ends where the first poster
            // item was found.
            m_stallToPosters = m_gap.ms;
            // Must come before update(), so that the requested frame finds the flag set when it is
            // swapped.
            m_postersArmed.store(true);
            // Asks for a frame even if the scene is at rest; without a swap swapped() would not
            // run and the report would never come.
            m_window->update();
        }
    }

    // When the first slide is made and when its poster and backdrop pictures are ready: where
    // the time between the made page and the poster on screen goes.
    void watchSlide(qint64 now)
    {
        if (m_slidePosterNs >= 0 && m_slideBackdropNs >= 0)
            return;
        QQuickItem *slide = findItem(m_window->contentItem(), QStringLiteral("homeSliderItem"));
        if (!slide)
            return;
        // The times in this method are those of the tick that noticed the change, so they can be a
        // tick or more late.
        if (m_slideMadeNs < 0)
            m_slideMadeNs = now;
        // An item that is missing, hidden or without the property counts as not ready, so the
        // question is simply asked again at the next tick.
        auto ready = [slide](const char *name) {
            QQuickItem *item = findItem(slide, QString::fromLatin1(name));
            return item && item->property("pictureShown").toReal() > 0;
        };
        if (m_slidePosterNs < 0 && ready("sliderPoster"))
            m_slidePosterNs = now;
        if (m_slideBackdropNs < 0 && ready("slideBackdrop"))
            m_slideBackdropNs = now;
    }

    // Reached only after "/main": either straight from reachedMain(), or after the posters' frame,
    // which tick() arms only once m_mainMs is set. The main figures are therefore filled in on
    // both paths.
    void report()
    {
        // Switches tick() over to following the slide, and ends the stall measurement.
        m_reported = true;
        // When posters were asked for, the timer runs on, because the slide's pictures may still
        // be missing.
        if (!m_untilPosters)
            m_tick.stop();
        std::fprintf(stdout,
                     "first-frame-ms %.1f\nfirst-frame-rss-kib %ld\nmain-ms %lld\nmain-rss-kib %ld\n"
                     "stall-max-ms-to-main %.1f\nstall-max-at-ms %.1f\n",
                     double(m_firstFrameNs.load()) / 1e6, m_firstFrameKiB, static_cast<long long>(m_mainMs), m_mainKiB,
                     m_stallToMain, m_stallToMainAt);
        if (m_untilPosters)
            std::fprintf(stdout, "posters-ms %.1f\nposters-rss-kib %ld\nstall-max-ms-to-posters %.1f\n",
                         double(m_postersNs.load()) / 1e6, m_postersKiB, m_stallToPosters);
        std::fprintf(stdout, "peak-rss-kib %ld\n", peakResidentKiB());
        std::fflush(stdout);
        // A watch from outside may still be waiting for the screen to show what was drawn.
        QTimer::singleShot(qEnvironmentVariableIntValue("VELMORA_BENCH_LINGER_MS"), qApp, &QCoreApplication::quit);
    }

    QQuickWindow *m_window;
    const bool m_quitAfterFirstFrame;
    const bool m_untilPosters;
    QTimer m_tick;
    // The two times are -1 until their frame is swapped. They are written on the render thread and
    // read on the UI thread, hence atomic, like the flag below.
    std::atomic<qint64> m_firstFrameNs{-1};
    std::atomic<qint64> m_postersNs{-1};
    std::atomic<bool> m_postersArmed{false};
    long m_firstFrameKiB = -1;
    long m_postersKiB = -1;
    // Touched only by the UI thread, so it needs no atomics.
    LongestGap m_gap;
    double m_stallToMain = 0;
    double m_stallToMainAt = 0;
    double m_stallToPosters = 0;
    // Negative until "/main" is first reached; also serves as the flag for that in tick() and
    // reachedMain().
    qint64 m_mainMs = -1;
    long m_mainKiB = -1;
    bool m_reported = false;
    qint64 m_slideMadeNs = -1;
    qint64 m_slidePosterNs = -1;
    qint64 m_slideBackdropNs = -1;
};

// Must run before the bootstrap becomes ready: the runs that need the router are installed only
// from a state change, and the state at the time of the call is not looked at.
void windowLoaded(QQuickWindow *window, Bootstrap &bootstrap)
{
    const bool quitAfterFirstFrame = qEnvironmentVariableIntValue("VELMORA_QUIT_AFTER_FIRST_FRAME") == 1;
    const QString startup = qEnvironmentVariable("VELMORA_BENCH_STARTUP");
    QPointer<StartWatch> watch;
    // Made at once instead of with the other runs, since the first frame can come before the
    // bootstrap is ready.
    if (quitAfterFirstFrame || !startup.isEmpty())
        watch = new StartWatch(window, quitAfterFirstFrame, startup == QLatin1String("posters"));
    // The router exists only once the registry is filled.
    QPointer<QQuickWindow> guard(window);
    // Safe to use in the lambda below because the bootstrap is also the sender: once it is gone,
    // the connection no longer fires.
    Bootstrap *boot = &bootstrap;
    // The state signal may come again, and installing twice would start each run twice.
    auto installed = std::make_shared<bool>(false);
    QObject::connect(boot, &Bootstrap::stateChanged, qApp, [boot, guard, installed, watch] {
        if (*installed || boot->state() != Bootstrap::Ready)
            return;
        *installed = true;
        if (watch) {
            Router *router = &locator().router();
            // The watch is the context object, so the connection goes with it.
            QObject::connect(router, &Router::changed, watch, [router, watch] {
                if (router->location() == QLatin1String("/main") && watch)
                    watch->reachedMain();
            });
        }
        const QString until = qEnvironmentVariable("VELMORA_BENCH_UNTIL");
        if (!until.isEmpty())
            reportArrival(until);
        if (qEnvironmentVariableIntValue("VELMORA_BENCH_TITLE") == 1) {
            Router *router = &locator().router();
            auto opened = std::make_shared<bool>(false);
            QObject::connect(router, &Router::changed, guard, [router, guard, opened] {
                if (*opened || router->location() != QLatin1String("/main"))
                    return;
                *opened = true;
                // Gives the home page 1.5 s to settle, so that its own loading does not count as a
                // stall of the title page.
                QTimer::singleShot(1500, guard, [guard] { openFirstTitle(guard); });
            });
        }
        // The value is the number of steps to watch. Unset or not a number gives 0, which leaves
        // the run out and keeps CarouselRun from dividing by zero.
        const int carouselSteps = qEnvironmentVariableIntValue("VELMORA_BENCH_CAROUSEL");
        if (carouselSteps > 0) {
            Router *router = &locator().router();
            auto watched = std::make_shared<bool>(false);
            QObject::connect(router, &Router::changed, guard, [router, guard, watched, carouselSteps] {
                if (*watched || router->location() != QLatin1String("/main"))
                    return;
                *watched = true;
                // The home page has loaded by then; its autoplay runs its first step at 5 s.
                QTimer::singleShot(2000, guard, [guard, carouselSteps] {
                    carouselRuns(guard, carouselSteps, qEnvironmentVariableIntValue("VELMORA_BENCH_REFERENCE") == 1);
                });
            });
        }
        openBenchRoute(guard);
    });
}

} // namespace

namespace BenchHooks {

// Every start-up time is relative to this call, so whatever ran before it is not in the figures.
void startClock() { sinceStart().start(); }

StartHooks startHooks() { return StartHooks{&windowLoaded}; }

} // namespace BenchHooks
