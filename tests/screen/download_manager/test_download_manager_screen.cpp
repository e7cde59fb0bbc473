// The download manager page over the real engine, files from a plain local service: the
// counts, the filter and its empty state, selection mode, the tiles in each state, the
// poster link and playing a finished file; a screenshot under Xvfb.
#include "manager_scene.h"

#include "support/screenshots.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// Needed here too, since both the scene and the inline QML below use the application's own module.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

class TestDownloadManagerScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }

    void emptyQueue()
    {
        Downloads d;
        ManagerScene m(d);
        // An empty queue hides the bulk actions along with the list, but the filter bar and the
        // counts stay on the page.
        QTRY_VERIFY(m.item("downloadEmptyState")->isVisible());
        QVERIFY(!m.item("downloadBulkActions")->isVisible());
        QVERIFY(m.item("downloadFilterBar")->isVisible());
        QVERIFY(m.item("downloadStatsRow")->isVisible());
    }

    // An active tile's speed and time left, from the right: the speed as written, " · ",
    // then the time left read right to left.
    void speedThenTimeLeftFromTheRight()
    {
        // The tile is built alone from inline QML, without the page or the engine, so its speed
        // and sizes are fixed numbers. The engine is declared first and outlives the component and
        // the window made from it.
        QQmlEngine engine;
        // The module is read from the resources under this prefix, so the import in the text below
        // can be resolved.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\n"
            "import Velmora\n"
            "Window {\n"
            "    width: 1000; height: 170; visible: true; color: \"#0C0C14\"\n"
            "    Item {\n"
            "        anchors.fill: parent\n"
            "        anchors.margins: 18\n"
            "        LayoutMirroring.enabled: true\n"
            "        LayoutMirroring.childrenInherit: true\n"
            "        DownloadItemTile {\n"
            "            anchors.fill: parent\n"
            "            taskId: \"t\"; title: \"باغ\"; postId: 0; posterUrl: \"\"; sizeLabel: \"5.7 GB\"; status: 1\n"
            "            receivedBytes: 104857600; totalBytes: 6144655360; speedBytesPerSec: 1258291.2\n"
            "            progress: 0.017; selected: false\n"
            "        }\n"
            "    }\n"
            "}\n",
            QUrl(QStringLiteral("qrc:/tile-check.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *speed = find(window->contentItem(), QStringLiteral("tileSpeed"));
        QQuickItem *eta = find(window->contentItem(), QStringLiteral("tileEta"));
        // 1258291.2 / 1048576 = 1.2.
        QCOMPARE(speed->property("text").toString(), QStringLiteral("1/2MB/s"));
        // 6144655360 - 104857600 = 6039797760 bytes are left; at 1258291.2 per second that is 4800
        // seconds, or 1 hour and 20 minutes. The direction marks are taken out before comparing.
        QCOMPARE(eta->property("text").toString().remove(QChar(0x2066)).remove(QChar(0x2069)),
                 QStringLiteral("1 ساعت و 20 دقیقه مانده"));
        // Both edges are mapped to the scene, because the two texts may have different parents. In
        // the mirrored layout the time left must end before the speed begins.
        const double speedLeft = speed->mapToScene(QPointF(0, 0)).x();
        const double etaRight = eta->mapToScene(QPointF(eta->width(), 0)).x();
        QVERIFY2(etaRight < speedLeft, qPrintable(QStringLiteral("%1 %2").arg(etaRight).arg(speedLeft)));
        QTest::qWait(200);
        Screenshots::save(window->grabWindow(), QStringLiteral("download_tile_speed_eta"));
    }

    void tilesByState()
    {
        Downloads d;
        ManagerScene m(d);
        // One address for each outcome: a file that completes, one that stays running until
        // paused, and one that fails.
        const QString done = d.serve(QStringLiteral("done.mkv"), 4096);
        const QString held = d.hanging(QStringLiteral("held.mkv"));
        const QString broken = d.missing(QStringLiteral("broken.mkv"));
        m.bloc()->enqueue(done, QStringLiteral("تمام"), 0, QString(), QStringLiteral("1080p"), QStringLiteral("4 KB"));
        // Waiting for each status before the next enqueue brings the tasks to their states one
        // after another.
        QTRY_VERIFY_WITH_TIMEOUT(m.hasStatus(QStringLiteral("تمام"), DownloadTaskStatus::completed), kWaitMs);
        m.bloc()->enqueue(held, QStringLiteral("نگه"), 7, QString(), QStringLiteral("720p"), QStringLiteral("1 GB"));
        QTRY_VERIFY_WITH_TIMEOUT(m.hasStatus(QStringLiteral("نگه"), DownloadTaskStatus::active), kWaitMs);
        m.bloc()->enqueue(broken, QStringLiteral("خراب"), 8, QString(), QStringLiteral("480p"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(m.hasStatus(QStringLiteral("خراب"), DownloadTaskStatus::error), kWaitMs);
        // The status comes from the task, and its tile may appear later, so the tile is awaited
        // before the click.
        QTRY_VERIFY(m.tileOf(QStringLiteral("نگه")));
        click(&m.scene.view, find(m.tileOf(QStringLiteral("نگه")), QStringLiteral("tilePause")));
        QTRY_VERIFY_WITH_TIMEOUT(m.hasStatus(QStringLiteral("نگه"), DownloadTaskStatus::paused), kWaitMs);
        QTRY_COMPARE(m.shown("downloadItemTile").size(), 3);
        // Only this label is polled, as the pause has just changed it; the other two tasks reached
        // their states earlier.
        QTRY_COMPARE(find(m.tileOf(QStringLiteral("نگه")), QStringLiteral("tileStatus"))->property("text").toString(),
                     QStringLiteral("متوقف شده"));
        QCOMPARE(find(m.tileOf(QStringLiteral("خراب")), QStringLiteral("tileStatus"))->property("text").toString(),
                 QStringLiteral("مشکل در دانلود"));
        QCOMPARE(find(m.tileOf(QStringLiteral("تمام")), QStringLiteral("tileStatus"))->property("text").toString(),
                 QStringLiteral("دانلود تکمیل شده"));
        QVERIFY(find(m.tileOf(QStringLiteral("خراب")), QStringLiteral("tileRetry"))->isVisible());
        QVERIFY(find(m.tileOf(QStringLiteral("نگه")), QStringLiteral("tileResume"))->isVisible());
        QTest::qWait(300);
        Screenshots::save(m.scene.view.grabWindow(), QStringLiteral("download_manager_states"));

        // A filter that selects nothing: the empty message, the counts and the bar stay.
        click(&m.scene.view, m.item("filterActive"));
        // The tasks are completed, paused and failed, so the active filter matches none of them.
        QTRY_VERIFY(m.item("downloadEmptyState")->isVisible());
        QVERIFY(!m.item("downloadBulkActions")->isVisible());
        // The count is taken over the whole queue and not over the filtered rows.
        QCOMPARE(m.item("statAll")->property("count").toInt(), 3);
        click(&m.scene.view, m.item("filterCompleted"));
        QTRY_COMPARE(m.shown("downloadItemTile").size(), 1);
        click(&m.scene.view, m.item("filterAll"));
        QTRY_COMPARE(m.shown("downloadItemTile").size(), 3);

        // A task without a title opens nothing from its poster.
        const QString before = m.scene.router().shellLocation();
        click(&m.scene.view, find(m.tileOf(QStringLiteral("تمام")), QStringLiteral("tilePoster")));
        // The location should not change, so the test waits a while and compares.
        QTest::qWait(200);
        QCOMPARE(m.scene.router().shellLocation(), before);

        // Selection mode: deleting with nothing chosen does nothing; a tap on a tile selects it,
        // and its poster no longer opens the title.
        click(&m.scene.view, m.item("bulkSelectMode"));
        QTRY_VERIFY(m.bloc()->selectionMode());
        // The delete button appears with selection mode, so it has to be visible before it can be
        // clicked.
        QTRY_VERIFY(m.item("bulkDeleteSelected")->isVisible());
        click(&m.scene.view, m.item("bulkDeleteSelected"));
        QTest::qWait(200);
        QCOMPARE(m.bloc()->state().tasks.size(), 3);
        // This task was enqueued with 7 where the finished one had 0, so its poster does have a
        // title to open. That makes the unchanged location below a real check of selection mode.
        click(&m.scene.view, find(m.tileOf(QStringLiteral("نگه")), QStringLiteral("tilePoster")));
        QTRY_COMPARE(m.bloc()->selectedCount(), 1);
        QCOMPARE(m.scene.router().shellLocation(), before);
        // Selection mode is switched off again because in it a tap on a tile selects, and the next
        // step needs the play button to act.
        click(&m.scene.view, m.item("bulkSelectMode"));
        QTRY_VERIFY(!m.bloc()->selectionMode());

        // The finished file plays in the player.
        click(&m.scene.view, find(m.tileOf(QStringLiteral("تمام")), QStringLiteral("tilePlay")));
        // Only the route is checked here, so the served bytes need not be a playable video.
        QTRY_COMPARE(m.scene.router().location(), QStringLiteral("/player"));
    }
};

// Creates a GUI application, which the windows and clicks in these tests need.
QTEST_MAIN(TestDownloadManagerScreen)
#include "test_download_manager_screen.moc"
