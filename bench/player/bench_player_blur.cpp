// What the blur behind the player's menus and settings panel costs while a file plays: the
// longest stall of the UI thread from the opening call to 400 ms after it, and the longest gap
// between two frames drawn meanwhile, with the blur and without it (the surface alone), in
// turns on the same window and the same playing file.
// Run under Xvfb:  xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_player_blur [clip] [rounds]
#include "bench_clip.h"
#include "platform/mpv_loader.h"
#include "platform/mpv_player.h"
#include "platform/mpv_video_item.h"
#include "support/quick_items.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

// Loads a QML scene with a playing video, then times the menu and the settings panel opening over
// it. Each round runs once with blur off and once with it on; both passes share one view and one
// player, so slow drift in the machine or the clip falls on both alike. Every opening goes through
// measure(), whose Cost is filed under the blur index, and median() and worst() reduce those lists
// to the printed table. The player must be ready and the clip advancing before the first round, or
// the layers would open over a still picture.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace {

// The menu and panel are siblings of scenery, not children, so the backdrop they are given never
// contains the layers themselves. The aliases on the root let main() reach the inner items by
// property name.
const char *sceneQml = R"(
import QtQuick
import Velmora
Item {
    id: root
    width: 1280; height: 720
    property bool blur: true
    property alias menu: menu
    property alias panel: panel
    property alias anchor: anchor
    Item {
        id: scenery
        anchors.fill: parent
        MpvVideoItem { objectName: "video"; anchors.fill: parent }
        Text { x: 40; y: 40; text: "The Ninth Window"; color: "white"; font.pixelSize: 28 }
    }
    Item { id: anchor; x: 1000; y: 650; width: 48; height: 48 }
    PlayerAnchorMenu { id: menu; backdrop: root.blur ? scenery : null }
    PlayerSettingsPanel {
        id: panel
        width: 433; height: parent.height; x: parent.width - width
        visible: false
        backdrop: root.blur ? scenery : null
    }
}
)";

// Takes a copy because sorting reorders it. With an even count it returns the upper of the two
// middle values: {1, 2, 3, 4} gives index 2, so 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double worst(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

struct Cost
{
    // Longest time between two ticks, the first counted from the moment just before open().
    double stallMs = 0;
    // Stays 0 when fewer than two frames are swapped during the measurement.
    double frameGapMs = 0;
};

// Runs open(), then the event loop for 400 ms, ticking every millisecond.
template<class Open> Cost measure(QQuickWindow &window, Open open)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 widest = 0;
    qint64 lastFrame = -1;
    qint64 widestFrame = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    // A tick can only arrive when the UI thread is back in its event loop, so a wide space between
    // ticks is a stall. Ticks at 1, 2 and 30 ms give 28.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        widest = std::max(widest, now - last);
        last = now;
    });
    const QMetaObject::Connection frames = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
        const qint64 now = clock.nsecsElapsed();
        // The first frame only sets the starting point; the wait before it is not counted as a
        // gap. Frames at 10, 26 and 60 ms give gaps of 16 and 34, so 34 is kept.
        if (lastFrame >= 0)
            widestFrame = std::max(widestFrame, now - lastFrame);
        lastFrame = now;
    });
    clock.start();
    ticker.start();
    // Runs after the clock starts and before any event is handled, so its whole synchronous cost
    // lands in the first tick's interval.
    open();
    // WaitForMoreEvents sleeps until something arrives; the running ticker guarantees a wake-up,
    // so the time limit is noticed even if the window stops drawing.
    while (clock.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ticker.stop();
    // The window outlives this call while the lambda refers to its locals, so the connection must
    // be cut before returning.
    QObject::disconnect(frames);
    return {widest / 1e6, widestFrame / 1e6};
}

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    // Must follow the QGuiApplication constructor, which takes the locale from the environment;
    // libmpv needs the C numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    QuickItems::prepareViews();
    MpvLoader::load();

    // Lives until main() ends, since its destructor deletes the directory and whatever was put in
    // it.
    QTemporaryDir dir;
    const QString clip = benchClip(argc, argv, dir, QStringLiteral("late.mkv"));
    if (clip.isEmpty())
        return 1;
    // Text that is not a number, zero and negatives all become 1 round. The default of 9 is odd,
    // so the median is a true middle value.
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 9;

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    // The URL only serves as the base address of the inline source; nothing is read from it.
    component.setData(sceneQml, QUrl(QStringLiteral("qrc:/bench/Scene.qml")));
    if (!component.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    view.setContent(QUrl(), &component, component.create());
    QQuickItem *root = view.rootObject();
    view.resize(1280, 720);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }

    MpvOptions options;
    // Decoding stays on the CPU and sound goes to a null output, so neither a hardware decoder nor
    // an audio device is needed.
    options.hwdec = QStringLiteral("no");
    options.audioOutput = QStringLiteral("null");
    MpvPlayer player(options);
    auto *video = root->findChild<MpvVideoItem *>(QStringLiteral("video"));
    video->setPlayer(&player);
    if (!QTest::qWaitFor([&] { return player.isReadyToOpen(); }, 10000)) {
        std::fprintf(stderr, "the player did not start\n");
        return 1;
    }
    player.open(clip, true);
    // A known duration alone would not show that playback is moving, so the position must also
    // have advanced.
    if (!QTest::qWaitFor([&] { return player.duration() > 0 && player.position() > 500; }, 15000)) {
        std::fprintf(stderr, "the clip did not play\n");
        return 1;
    }

    auto *menu = root->property("menu").value<QObject *>();
    auto *panel = root->property("panel").value<QQuickItem *>();
    auto *anchor = root->property("anchor").value<QQuickItem *>();
    const QStringList labels{QStringLiteral("0.5x"),  QStringLiteral("0.75x"), QStringLiteral("1.0x"),
                             QStringLiteral("1.25x"), QStringLiteral("1.5x"),  QStringLiteral("2.0x"),
                             QStringLiteral("3.0x")};

    // Index 0 holds the runs without blur and index 1 those with it, the same order as names
    // below.
    std::vector<double> menuStall[2], menuGap[2], panelStall[2], panelGap[2];
    for (int i = 0; i < rounds; ++i) {
        for (int blur = 0; blur < 2; ++blur) {
            root->setProperty("blur", blur == 1);
            // Lets the frames caused by switching the backdrop pass before the clock starts.
            QTest::qWait(100);
            Cost menuCost = measure(view, [&] {
                // Functions written in QML take and return QVariant, so every argument is wrapped
                // and the result needs a place even though it is ignored.
                QVariant shown;
                QMetaObject::invokeMethod(menu, "show", Q_RETURN_ARG(QVariant, shown),
                                          Q_ARG(QVariant, QVariant::fromValue<QObject *>(anchor)), Q_ARG(QVariant, 2),
                                          Q_ARG(QVariant, labels), Q_ARG(QVariant, QString()), Q_ARG(QVariant, 2));
            });
            QMetaObject::invokeMethod(menu, "close");
            // Gives the closing menu time to finish, so its work is not charged to the panel.
            QTest::qWait(200);
            Cost panelCost = measure(view, [&] { panel->setVisible(true); });
            panel->setVisible(false);
            QTest::qWait(200);
            menuStall[blur].push_back(menuCost.stallMs);
            menuGap[blur].push_back(menuCost.frameGapMs);
            panelStall[blur].push_back(panelCost.stallMs);
            panelGap[blur].push_back(panelCost.frameGapMs);
        }
    }
    std::printf("rounds %d, clip playing under the layer\n", rounds);
    const char *names[2] = {"surface alone", "blurred backdrop"};
    for (int blur = 0; blur < 2; ++blur) {
        std::printf("menu,  %-16s UI stall median %5.1f ms worst %5.1f ms; frame gap median %5.1f ms worst %5.1f ms\n",
                    names[blur], median(menuStall[blur]), worst(menuStall[blur]), median(menuGap[blur]),
                    worst(menuGap[blur]));
        std::printf("panel, %-16s UI stall median %5.1f ms worst %5.1f ms; frame gap median %5.1f ms worst %5.1f ms\n",
                    names[blur], median(panelStall[blur]), worst(panelStall[blur]), median(panelGap[blur]),
                    worst(panelGap[blur]));
    }
    return 0;
}
