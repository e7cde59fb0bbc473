// Frame times of a poster card's hover fade (blurred poster, overlay with summary and year).
// A small animation keeps frames coming, so the frames before the pointer enters are the
// reference; for each hover it prints the longest frame while the card fades in and out, and
// how long each fade took as the UI thread saw it (the animation asks for 180 ms).
//   bench_hover [runs] [card.qml]   card.qml: another PostWidget file to measure (e.g. an older one)
#include "config/fonts.h"
#include "core/image_network_access_manager.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

// Loads one card in a small window and moves a simulated pointer on and off it, turning frame
// timestamps into printed figures. A loopback server on the UI thread supplies the card's poster,
// so the picture arrives only while main() is pumping events. The frameSwapped handler appends a
// time to Frames for each frame, and main() brackets each fade with readings of the same
// QElapsedTimer, so both sides share one time base. The scene must have its card loaded, its
// poster settled and the pointer outside before the first hover is timed.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace {

// A poster-sized picture with detail, so the blur has something to do.
QByteArray posterJpeg()
{
    QImage image(296, 444, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 296, 444);
    gradient.setColorAt(0, QColor(0x2a, 0x4d, 0x8f));
    gradient.setColorAt(1, QColor(0xc2, 0x5b, 0x2e));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 3));
    // Every line passes through the centre (148, 222), as its two ends mirror each other: i = 10
    // runs from (0, 120) to (296, 324). From i = 38 on both ends lie outside the picture and only
    // the middle part shows.
    for (int i = 0; i < 40; ++i)
        painter.drawLine(0, i * 12, 296, 444 - i * 12);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Answers every request on loopback with the poster.
class PosterServer : public QTcpServer
{
public:
    explicit PosterServer(QByteArray body) : m_body(std::move(body))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained until
            // it gives null.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    // Closes only after the pending bytes are written; the disconnected signal
                    // then frees the socket.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    QByteArray m_body;
};

// The moving bar forces steady frames, without which a still scene would draw none and the gaps
// would mean nothing. The card's `post` is a binding because main() sets cardSource first: the
// card may load before the post exists and picks it up later.
const char *kScene = R"(
import QtQuick
import Velmora

Rectangle {
    id: scene
    width: 480
    height: 360
    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property url cardSource
    property var post
    readonly property Item card: loader.item

    // Keeps the window drawing every frame.
    Rectangle {
        width: 6
        height: 6
        y: 2
        color: "#20ffffff"
        NumberAnimation on x { from: 0; to: 470; duration: 1000; loops: Animation.Infinite }
    }

    Loader {
        id: loader
        x: 160
        y: 40
        source: scene.cardSource
        onLoaded: {
            item.width = 148
            item.posterHeight = 222
            item.hoverOverlay = true
            item.post = Qt.binding(function () { return scene.post })
        }
    }
}
)";

// Shared by the thread that swaps frames and the UI thread that reads the figures, so each access
// to swaps takes the lock. Times are appended in rising order, which lastBefore() relies on.
struct Frames
{
    std::mutex lock;
    std::vector<qint64> swaps; // ns since start, on the render thread

    std::vector<qint64> between(qint64 from, qint64 to)
    {
        std::lock_guard guard(lock);
        std::vector<qint64> out;
        for (qint64 t : swaps)
            if (t > from && t <= to)
                out.push_back(t);
        return out;
    }
    // The latest swap at or before t, or -1 if there was none yet.
    qint64 lastBefore(qint64 t)
    {
        std::lock_guard guard(lock);
        qint64 last = -1;
        for (qint64 s : swaps)
            if (s <= t)
                last = s;
        return last;
    }
};

// Intervals between frames in (from, to], starting from the last frame before `from`.
std::vector<double> intervalsMs(Frames &frames, qint64 from, qint64 to)
{
    // The earlier frame is added so that a stall beginning at `from` is counted whole. Swaps at
    // 90, 106, 122 and 140 ms with the range (100, 130] give 90, 106, 122, hence two intervals of
    // 16 ms. A gap still open at `to` is left out.
    std::vector<qint64> times = frames.between(from, to);
    const qint64 before = frames.lastBefore(from);
    if (before >= 0)
        times.insert(times.begin(), before);
    std::vector<double> out;
    for (std::size_t i = 1; i < times.size(); ++i)
        out.push_back(double(times[i] - times[i - 1]) / 1e6);
    return out;
}

double maxOf(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
// Takes a copy because it sorts. With an even count it returns the upper of the middle two: 1, 2,
// 3, 4 gives 3.
double medianOf(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Waits, handling events, until the card's fade value is `target`; the time it took in ms.
double waitForFade(QQuickItem *card, double target, QElapsedTimer &clock, qint64 since)
{
    // Polls in slices of about 1 ms so the animation can advance on this thread. After 10 s it
    // gives up with -1, which is printed as the fade's time.
    while (qAbs(card->property("v").toDouble() - target) > 1e-6) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (clock.nsecsElapsed() - since > 10'000'000'000LL)
            return -1;
    }
    return double(clock.nsecsElapsed() - since) / 1e6;
}

// Waits while events run; a plain sleep would stop the animations, the poster server and the
// pointer events, which all need this thread.
void idle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    registerVelmoraFonts();
    // Text that is no number reads as 0 and is raised to one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QUrl cardSource = argc > 2 ? QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2]))
                                     : QUrl(QStringLiteral("qrc:/qt/qml/Velmora/core/widgets/PostWidget.qml"));

    PosterServer server(posterJpeg());
    // No port is given, so the system picks a free one; the thumbnail address below reads it back
    // with serverPort().
    if (!server.listen(QHostAddress::LocalHost))
        qFatal("cannot listen on loopback");

    QQuickView view;
    installImageNetworkAccess(*view.engine());
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QElapsedTimer clock;
    clock.start();
    Frames frames;
    // The direct connection stamps the time on the thread that emits the signal. Queued to the UI
    // thread, a stamp would wait for that thread and a stall there would distort the frame times.
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view,
        [&] {
            std::lock_guard guard(frames.lock);
            frames.swaps.push_back(clock.nsecsElapsed());
        },
        Qt::DirectConnection);

    QQmlComponent component(view.engine());
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/HoverScene.qml")));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root)
        qFatal("%s", qPrintable(component.errorString()));
    root->setProperty("cardSource", cardSource);
    root->setProperty(
        "post",
        QVariantMap{
            {QStringLiteral("id"), 1},
            {QStringLiteral("title"), QStringLiteral("The Silent Orchard")},
            {QStringLiteral("faTitle"), QStringLiteral("باغ خاموش")},
            {QStringLiteral("thumbnail"), QStringLiteral("http://127.0.0.1:%1/poster.jpg").arg(server.serverPort())},
            {QStringLiteral("imdbRate"), QStringLiteral("7.8")},
            {QStringLiteral("hasDubbed"), true},
            {QStringLiteral("summary"),
             QStringLiteral(
                 "داستان کوچه‌ای قدیمی که هر شب فانوس‌هایش خودبه‌خود روشن می‌شوند و ساکنانش رازی را پنهان می‌کنند.")},
            {QStringLiteral("releaseYear"), QStringLiteral("2019")},
        });
    view.setContent(QUrl(), &component, root);
    view.resize(480, 360);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        qFatal("window not shown");
    auto *card = root->property("card").value<QQuickItem *>();
    if (!card)
        qFatal("card not loaded from %s", qPrintable(cardSource.toString()));
    idle(1500); // the poster arrives and is decoded

    // The middle of the 148 x 222 poster. The other point, at x = 20, lies left of the card, which
    // begins at x = 160.
    const QPoint inside = card->mapToScene(QPointF(74, 111)).toPoint();
    const QPoint outside(20, 340);
    // Starts with the pointer off the card, so the first hover is a real entry.
    QTest::mouseMove(&view, outside);
    idle(300);

    std::printf("card %s, %d hovers, renderer %d\n", qPrintable(cardSource.toString()), runs,
                int(view.rendererInterface()->graphicsApi()));
    std::vector<double> baseMax, inMax, outMax, inTook, outTook;
    for (int run = 1; run <= runs; ++run) {
        const qint64 baseFrom = clock.nsecsElapsed();
        idle(500);
        // Read before the pointer moves, so the cost of handling the move belongs to the fade. The
        // frame interval that spans this moment counts as fade, not as reference.
        const qint64 enter = clock.nsecsElapsed();
        QTest::mouseMove(&view, inside);
        const double fadeIn = waitForFade(card, 1, clock, enter);
        const qint64 fullAt = clock.nsecsElapsed();
        // Lets the frame showing the final value be swapped before the times are read; the ranges
        // below reach 17 ms past the end, about one frame at 60 Hz, to take it in.
        idle(60);
        const std::vector<double> before = intervalsMs(frames, baseFrom, enter);
        const std::vector<double> during = intervalsMs(frames, enter, fullAt + 17'000'000);
        // The card rests fully faded in, so that the way out starts from a steady state.
        idle(300);
        const qint64 leave = clock.nsecsElapsed();
        QTest::mouseMove(&view, outside);
        const double fadeOut = waitForFade(card, 0, clock, leave);
        const qint64 goneAt = clock.nsecsElapsed();
        idle(60);
        const std::vector<double> leaving = intervalsMs(frames, leave, goneAt + 17'000'000);
        idle(200);
        std::printf("hover %d: frames before: median %.1f ms, max %.1f ms | fade in %.0f ms, %zu frames, "
                    "longest %.1f ms | fade out %.0f ms, %zu frames, longest %.1f ms\n",
                    run, medianOf(before), maxOf(before), fadeIn, during.size(), maxOf(during), fadeOut, leaving.size(),
                    maxOf(leaving));
        // Keeps one longest frame per hover; the summary takes the median of these, so a single
        // odd hover shows only in the worst figures.
        baseMax.push_back(maxOf(before));
        inMax.push_back(maxOf(during));
        outMax.push_back(maxOf(leaving));
        inTook.push_back(fadeIn);
        outTook.push_back(fadeOut);
    }
    std::printf("summary: longest frame before hover (median of hovers) %.1f ms; longest frame fading in %.1f ms, "
                "fading out %.1f ms (medians; worst %.1f / %.1f ms); fade in took %.0f ms, out %.0f ms (medians)\n",
                medianOf(baseMax), medianOf(inMax), medianOf(outMax), maxOf(inMax), maxOf(outMax), medianOf(inTook),
                medianOf(outTook));
    return 0;
}
