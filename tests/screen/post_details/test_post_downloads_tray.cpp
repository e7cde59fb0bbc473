// The title page's downloads tray in the shell, over the registry's one downloads controller
// and the real engine (files from a plain local service): its rows, its actions, playing a
// finished file in the player and the notice when that file has gone.
#include "../download_manager/downloads_fixture.h"
#include "../main/shell_scene.h"
#include "../player/player_scene.h"

#include "core/widgets/snackbar_service.h"

#include <QFileInfo>
#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;
using S = DownloadTaskStatus;

namespace {

// The shell with the registry's downloads controller over the fixture's engine, a recording
// player, and the tray laid over the window.
struct TrayScene
{
    Downloads &d;
    FakeCalls fake;
    QPointer<FakePlayer> player;
    ShellScene scene;
    std::unique_ptr<QQuickItem> tray;

    explicit TrayScene(Downloads &downloads)
        : d(downloads),
          scene(
              [this](Locator &registry) {
                  playerRegistry<FakePlayer>(fake, player, [] { return std::make_unique<FakePlayer>(); })(registry);
                  registry.downloadManagerBloc = std::make_unique<DownloadManagerBloc>(
                      DownloadManagerCalls::over(d.engine.get()), nullptr, &d.notifier);
                  registry.downloadManagerBloc->start();
              },
              QSize(1280, 800))
    {
        QQmlComponent component(
            scene.view.engine(),
            QUrl(QStringLiteral("qrc:/qt/qml/Velmora/screen/post_details/widgets/PostDownloadsTray.qml")));
        tray.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!tray)
            qWarning() << component.errorString();
        tray->setParentItem(scene.root());
        tray->setPosition(QPointF(24, 200));
        tray->setZ(100);
    }

    DownloadManagerBloc *bloc() { return scene.registry.downloadManagerBloc.get(); }
    QList<QQuickItem *> rows() { return findShown(tray.get(), QStringLiteral("trayRow")); }
    QStringList titles()
    {
        QStringList list;
        for (QQuickItem *row : rows())
            list << find(row, QStringLiteral("trayTitle"))->property("value").toString();
        return list;
    }
    QQuickItem *rowOf(const QString &title)
    {
        for (QQuickItem *row : rows())
            if (find(row, QStringLiteral("trayTitle"))->property("value").toString() == title)
                return row;
        return nullptr;
    }
    QString statusOf(const QString &title)
    {
        QQuickItem *row = rowOf(title);
        return row ? find(row, QStringLiteral("trayStatus"))->property("text").toString() : QString();
    }
    void act(const QString &title) { click(&scene.view, find(rowOf(title), QStringLiteral("trayAction"))); }
    std::optional<DownloadTask> task(const QString &title)
    {
        for (const DownloadTask &t : bloc()->state().tasks)
            if (t.title() == title)
                return t;
        return std::nullopt;
    }
    bool hasStatus(const QString &title, S status)
    {
        const auto t = task(title);
        return t && t->status() == status;
    }
    void enqueue(const QString &url, const QString &title)
    {
        bloc()->enqueue(url, title, 7, QString(), QStringLiteral("1080p"), QStringLiteral("2 KB"));
    }
};

} // namespace

class TestPostDownloadsTray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }
    void init() { SnackbarService::instance()->reset(); }

    // Four newest rows of the whole queue, newest on top; nothing once the queue is empty.
    void rowsFollowTheController()
    {
        Downloads d;
        TrayScene t(d);
        QVERIFY(t.tray);
        QVERIFY(!t.tray->isVisible());
        QCOMPARE(t.tray->height(), 0.0);
        for (int n = 1; n <= 5; ++n) {
            t.enqueue(d.hanging(QStringLiteral("f%1.mkv").arg(n)), QStringLiteral("قسمت %1").arg(n));
            QTRY_VERIFY_WITH_TIMEOUT(t.task(QStringLiteral("قسمت %1").arg(n)), kWaitMs);
            QTest::qWait(5); // distinct creation times
        }
        QTRY_COMPARE(t.titles(), (QStringList{"قسمت 5", "قسمت 4", "قسمت 3", "قسمت 2"}));
        QVERIFY(t.tray->isVisible());
        QVERIFY(t.tray->height() > 0);
        // From the right: the action, the texts, the poster.
        QQuickItem *row = t.rows().first();
        const auto leftOf = [row](const char *name) {
            return find(row, QString::fromLatin1(name))->mapToScene(QPointF()).x();
        };
        QVERIFY(leftOf("trayAction") > leftOf("trayTitle"));
        QVERIFY(leftOf("trayTitle") > leftOf("trayPoster"));

        // Deleted elsewhere (the download manager's "delete all").
        t.bloc()->selectAllAndDelete();
        QTRY_VERIFY(!t.tray->isVisible());
        QCOMPARE(t.tray->height(), 0.0);
    }

    // Pause, resume and retry go to the controller and the row follows the engine's answer.
    void actionsByStatus()
    {
        Downloads d;
        TrayScene t(d);
        const QString held = d.hanging(QStringLiteral("held.mkv"));
        t.enqueue(held, QStringLiteral("نگه"));
        QTRY_VERIFY_WITH_TIMEOUT(t.hasStatus(QStringLiteral("نگه"), S::active), kWaitMs);
        QTRY_COMPARE(t.statusOf(QStringLiteral("نگه")), QStringLiteral("0%"));
        QCOMPARE(find(t.rowOf(QStringLiteral("نگه")), QStringLiteral("trayAction"))->property("status").toInt(),
                 int(S::active));

        t.act(QStringLiteral("نگه"));
        QTRY_VERIFY_WITH_TIMEOUT(t.hasStatus(QStringLiteral("نگه"), S::paused), kWaitMs);
        QTRY_COMPARE(t.statusOf(QStringLiteral("نگه")), QStringLiteral("توقف"));
        t.act(QStringLiteral("نگه"));
        QTRY_VERIFY_WITH_TIMEOUT(t.hasStatus(QStringLiteral("نگه"), S::active), kWaitMs);
        QTRY_COMPARE(t.statusOf(QStringLiteral("نگه")), QStringLiteral("0%"));

        const QString broken = d.missing(QStringLiteral("broken.mkv"));
        t.enqueue(broken, QStringLiteral("خراب"));
        QTRY_VERIFY_WITH_TIMEOUT(t.hasStatus(QStringLiteral("خراب"), S::error), kWaitMs);
        QTRY_COMPARE(t.statusOf(QStringLiteral("خراب")), QStringLiteral("خطا"));
        QCOMPARE(find(t.rowOf(QStringLiteral("خراب")), QStringLiteral("trayBar"))->property("width").toDouble(),
                 find(t.rowOf(QStringLiteral("خراب")), QStringLiteral("trayBar"))->parentItem()->width());
        // The file is there now: a retry fetches it to the end.
        d.serve(QStringLiteral("broken.mkv"), 3000);
        t.act(QStringLiteral("خراب"));
        QTRY_VERIFY_WITH_TIMEOUT(t.hasStatus(QStringLiteral("خراب"), S::completed), kWaitMs);
        QTRY_COMPARE(t.statusOf(QStringLiteral("خراب")), QStringLiteral("تکمیل"));
    }

    // A finished row plays its local file; once the file has gone it says so and stays finished.
    void finishedRowPlaysItsFile()
    {
        Downloads d;
        TrayScene t(d);
        t.enqueue(d.serve(QStringLiteral("done.mkv"), 4096), QStringLiteral("تمام"));
        QTRY_VERIFY_WITH_TIMEOUT(t.hasStatus(QStringLiteral("تمام"), S::completed), kWaitMs);
        const QString path = t.task(QStringLiteral("تمام"))->filePath();
        QVERIFY(QFileInfo(path).isFile());
        QTRY_COMPARE(t.statusOf(QStringLiteral("تمام")), QStringLiteral("تکمیل"));

        QVERIFY(QFile::rename(path, path + QStringLiteral(".moved")));
        t.act(QStringLiteral("تمام"));
        QTRY_COMPARE(SnackbarService::instance()->currentText(), QStringLiteral("فایل دانلود شده پیدا نشد"));
        QCOMPARE(t.scene.router().location(), QStringLiteral("/main"));
        QVERIFY(t.hasStatus(QStringLiteral("تمام"), S::completed));

        QVERIFY(QFile::rename(path + QStringLiteral(".moved"), path));
        t.act(QStringLiteral("تمام"));
        QTRY_COMPARE(t.scene.router().location(), QStringLiteral("/player"));
        QTRY_VERIFY(t.player);
        QTRY_COMPARE(t.player->opens.size(), 1);
        QCOMPARE(t.player->opens.first().address, QFileInfo(path).absoluteFilePath());
    }

    // A tap on the card away from the buttons opens the download manager.
    void cardOpensTheManager()
    {
        Downloads d;
        TrayScene t(d);
        t.enqueue(d.hanging(QStringLiteral("held.mkv")), QStringLiteral("نگه"));
        QTRY_COMPARE(t.rows().size(), 1);
        clickAt(&t.scene.view, t.tray.get(), QPointF(t.tray->width() / 2, 24));
        QTRY_COMPARE(t.scene.router().location(), QStringLiteral("/download-manager"));
    }
};

QTEST_MAIN(TestPostDownloadsTray)
#include "test_post_downloads_tray.moc"
