// The download manager page end to end under Xvfb: three files from nginx and the fault
// server on 127.0.0.1 through the real engine. One is paused, one finishes, one is cut off
// and fails; each tile shows its state's texts and colours, and the finished file plays in
// the player over real libmpv.
#include "../../repository/downloads/fault_server.h"
#include "../../repository/downloads/nginx_server.h"
#include "../player/mpv_property.h"
#include "../player/player_scene.h"
#include "manager_scene.h"

#include "config/color.h"
#include "support/screenshots.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>
#include <clocale>

// A statically linked QML plugin has to be imported by name, or the linker may drop it and the
// module's types would not be found.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;
using S = DownloadTaskStatus;

namespace {

// The colour drawn in the middle of an item, as the window shows it.
QColor drawnColour(const QImage &shot, QQuickItem *item)
{
    // The scene position is used directly as a pixel position in the grabbed image, which holds at
    // a device pixel ratio of 1.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    return shot.pixelColor(centre.toPoint());
}

// Compares red, green and blue separately and ignores alpha. A difference of 39 passes and 40 does
// not: for 0xFFEF4444, red is 239, so 200 to 255 is accepted.
bool near(const QColor &a, QRgb b)
{
    const QColor c = QColor::fromRgba(b);
    return std::abs(a.red() - c.red()) < 40 && std::abs(a.green() - c.green()) < 40
           && std::abs(a.blue() - c.blue()) < 40;
}

} // namespace

class TestDownloadManagerNginx : public QObject
{
    Q_OBJECT

    QTemporaryDir m_site;
    // Declared after the folder it serves, so the folder would be destroyed last even if
    // cleanupTestCase() did not reset the servers.
    std::unique_ptr<NginxServer> m_nginx;
    std::unique_ptr<FaultServer> m_faults;
    FakeCalls fake;
    // A QPointer turns null by itself when the player is destroyed, so the test can ask for it
    // before the page has made one and after it is gone.
    QPointer<MpvPlayer> player;

private Q_SLOTS:
    void initTestCase()
    {
        prepareMpvViews();
        const QString clip = QStringLiteral(VELMORA_TEST_MEDIA_DIR "/clip.mkv");
        QVERIFY2(QFile::exists(clip), "the clips are made by the make_test_clips step");
        QVERIFY(QFile::copy(clip, m_site.filePath(QStringLiteral("clip.mkv"))));
        // Big enough to be still running at nginx's slow rate when it is paused.
        QFile big(m_site.filePath(QStringLiteral("big.bin")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Writes 24 * 1024 * 1024 = 25,165,824 bytes.
        QVERIFY(big.write(QByteArray(24 * 1024 * 1024, 'v')) > 0);
        // Closing flushes the data, so nginx finds the whole file on disk.
        big.close();
        m_nginx = std::make_unique<NginxServer>(m_site.path());
        QString error;
        QVERIFY2(m_nginx->start(&error), qPrintable(error));
        m_faults = std::make_unique<FaultServer>(QByteArray(400 * 1024, 'f'));
        QVERIFY(m_faults->start());
    }
    void cleanupTestCase()
    {
        m_faults.reset();
        m_nginx.reset();
    }
    // Runs after each test function and before cleanupTestCase(), so the wait for mpv to shut down
    // happens while the servers are still up.
    void cleanup() { QVERIFY(MpvCore::waitForDisposals(10000)); }

    void pausedFinishedAndFailedTiles()
    {
        Downloads d;
        // The player page gets a real mpv player, with hardware decoding off and a null audio
        // output so that it needs neither a video decoder device nor a sound card.
        ManagerScene m(d, playerRegistry<MpvPlayer>(fake, player, [] {
                           MpvOptions options;
                           options.hwdec = QStringLiteral("no");
                           options.audioOutput = QStringLiteral("null");
                           return std::make_unique<MpvPlayer>(options);
                       }));
        // Tasks and tiles are looked up by title from here on, so the three titles must differ.
        const QString film = QStringLiteral("فیلم کامل");
        const QString held = QStringLiteral("فیلم متوقف");
        const QString cut = QStringLiteral("فیلم قطع شده");
        m.bloc()->enqueue(m_nginx->url(QStringLiteral("/clip.mkv")).toString(), film, 0, QString(),
                          QStringLiteral("1080p"), QString());
        m.bloc()->enqueue(m_nginx->url(QStringLiteral("/slow/big.bin")).toString(), held, 0, QString(),
                          QStringLiteral("720p"), QStringLiteral("24 MB"));
        m.bloc()->enqueue(m_faults->url(QStringLiteral("/cut.bin")).toString(), cut, 0, QString(),
                          QStringLiteral("480p"), QString());
        // These two reach their end states by themselves. The slow one has to outlast both waits,
        // which its size and the slow path provide.
        QTRY_VERIFY_WITH_TIMEOUT(m.hasStatus(film, S::completed), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(m.hasStatus(cut, S::error), kWaitMs);
        // Paused part way, from its tile.
        QTRY_VERIFY_WITH_TIMEOUT(m.tileOf(held) && m.tileOf(held)->property("receivedBytes").toDouble() > 0, kWaitMs);
        // Guards the setup: had the big file already finished or failed, the click below would not
        // test a pause.
        QVERIFY(m.hasStatus(held, S::active));
        click(&m.scene.view, find(m.tileOf(held), QStringLiteral("tilePause")));
        QTRY_VERIFY_WITH_TIMEOUT(m.hasStatus(held, S::paused), kWaitMs);
        QTRY_COMPARE(m.shown("downloadItemTile").size(), 3);

        // What one tile must show. The colour applies to both the status text and the bar, and
        // action is the object name of the button that state offers.
        struct Expect
        {
            QString title;
            QString status;
            QRgb colour;
            const char *action;
        };
        const QList<Expect> expected{
            {film, QStringLiteral("دانلود تکمیل شده"), VelmoraColors::blueColor, "tilePlay"},
            {held, QStringLiteral("متوقف شده"), 0xFFFACC15, "tileResume"},
            {cut, QStringLiteral("مشکل در دانلود"), 0xFFEF4444, "tileRetry"},
        };
        // One picture serves all three tiles, so they are given time to reach their final look
        // before it is taken.
        QTest::qWait(400);
        const QImage shot = m.scene.view.grabWindow();
        Screenshots::save(shot, QStringLiteral("download_manager_nginx_states"));
        for (const Expect &e : expected) {
            QQuickItem *tile = m.tileOf(e.title);
            QQuickItem *status = find(tile, QStringLiteral("tileStatus"));
            QQuickItem *bar = find(tile, QStringLiteral("tileBar"));
            QCOMPARE(status->property("text").toString(), e.status);
            QCOMPARE(status->property("color").value<QColor>(), QColor::fromRgba(e.colour));
            QCOMPARE(bar->property("color").value<QColor>(), QColor::fromRgba(e.colour));
            // The properties above are compared exactly, but they would be right even for a bar
            // that is covered or not drawn. This looks at the picture itself, with the tolerance
            // of near().
            QVERIFY2(near(drawnColour(shot, bar), e.colour), qPrintable(e.title + drawnColour(shot, bar).name()));
            QVERIFY(find(tile, e.action)->isVisible());
            // The finished and the failed bar fill their track; the paused one, stopped part way,
            // must be narrower than its parent.
            const bool full = e.title != held;
            QCOMPARE(bar->width() == bar->parentItem()->width(), full);
        }
        // Paused: no speed or time left.
        QVERIFY(!find(m.tileOf(held), QStringLiteral("tileSpeedEta"))->isVisible());

        // The finished file plays in the player: mpv opened that very local file.
        QString path;
        // The path is made absolute because it is compared as text with the one mpv reports.
        for (const DownloadTask &t : m.bloc()->state().tasks)
            if (t.title() == film)
                path = QFileInfo(t.filePath()).absoluteFilePath();
        QVERIFY(QFileInfo(path).isFile());
        click(&m.scene.view, find(m.tileOf(film), QStringLiteral("tilePlay")));
        QTRY_COMPARE(m.scene.router().location(), QStringLiteral("/player"));
        // The player is null until the page creates it, and its duration is above 0 only once mpv
        // has read the file, so both are polled for.
        QTRY_VERIFY_WITH_TIMEOUT(player && player->duration() > 0, 15000);
        QCOMPARE(mpvProperty(player, "path"), path);
        QVERIFY(m.hasStatus(film, S::completed));
        // Going back ends playback inside the test, so cleanup() can wait for the player's
        // disposal.
        m.scene.router().pop();
        QTRY_COMPARE_WITH_TIMEOUT(m.scene.router().location(), QStringLiteral("/download-manager"), 15000);
    }
};

QTEST_MAIN(TestDownloadManagerNginx)
#include "test_download_manager_nginx.moc"
