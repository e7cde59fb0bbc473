// Closing the window while the player page is up, over real libmpv under Xvfb: during
// playback, during the opening and during a quality switch. Each close ends the application's
// loop, so each runs in a process of its own (this program again, on closeInChild); the
// position is saved before anything is torn down, and the process ends cleanly.
#include "mpv_property.h"
#include "player_fakes.h"
#include "player_posts.h"
#include "player_scene.h"
#include "support/sample_endpoints.h"
#include "screen/main/shell_scene.h"
#include "screen/player/player_screen_state.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

namespace {

QString media(const char *name) { return QStringLiteral(VELMORA_TEST_MEDIA_DIR "/") + QLatin1String(name); }

constexpr qint64 kStoredMs = 40'000;

qint64 storedTime(const FakeCalls &fake) { return fake.stored->has_value() ? fake.stored->value().time : -1; }

} // namespace

class TestPlayerClose : public QObject
{
    Q_OBJECT
    FakeCalls fake;
    QPointer<MpvPlayer> player;

private Q_SLOTS:
    void initTestCase() { prepareMpvViews(); }

    void closingTheWindowSavesThePosition_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<int>("delayMs");
        const int rounds = qEnvironmentVariableIsSet("VELMORA_CLOSE_ROUNDS")
                               ? qEnvironmentVariableIntValue("VELMORA_CLOSE_ROUNDS")
                               : 2;
        for (const char *moment : {"playback", "opening", "switch"})
            for (int round = 0; round < rounds; ++round) {
                // Spread over the moment: at once, and a little later each round.
                const int delay = round == 0 ? 0 : int(QRandomGenerator::global()->bounded(400));
                QTest::addRow("%s %d", moment, round + 1) << QString::fromLatin1(moment) << delay;
            }
    }
    void closingTheWindowSavesThePosition()
    {
        QFETCH(QString, moment);
        QFETCH(int, delayMs);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_CLOSE_MOMENT"), moment);
        env.insert(QStringLiteral("VELMORA_CLOSE_DELAY"), QString::number(delayMs));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("closeInChild")});
        QVERIFY(child.waitForFinished(90'000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(out));
        static const QRegularExpression line(
            QStringLiteral("close: expected=(-?\\d+) atQuit=(-?\\d+) afterTeardown=(-?\\d+)"));
        const QRegularExpressionMatch seen = line.match(out);
        QVERIFY2(seen.hasMatch(), qPrintable(out));
        const qint64 expected = seen.captured(1).toLongLong();
        const qint64 atQuit = seen.captured(2).toLongLong();
        const qint64 afterTeardown = seen.captured(3).toLongLong();
        qInfo("%s after %d ms: expected %lld, saved %lld", qPrintable(moment), delayMs, expected, atQuit);
        // Saved when the loop ended, before the page and the services went, and kept.
        QCOMPARE_LT(std::abs(atQuit - expected), 1000);
        QCOMPARE(afterTeardown, atQuit);
    }

    // The child: opens the page, closes the window at the moment named, and says what was
    // saved by the time the application's loop ended and after the page has gone.
    void closeInChild()
    {
        const QString moment = qEnvironmentVariable("VELMORA_CLOSE_MOMENT");
        if (moment.isEmpty())
            QSKIP("run by closingTheWindowSavesThePosition");
        const int delayMs = qEnvironmentVariableIntValue("VELMORA_CLOSE_DELAY");
        std::unique_ptr<FakeService> storage = FakeService::plain();
        installSampleStorage(*storage, media("late.mkv"));
        const QString link = storage->origin() + QStringLiteral("/media/late.mkv");
        const bool opening = moment == QLatin1String("opening");
        if (opening) {
            // Opened to resume at 40 s: a close before playback has moved on keeps the record.
            WatchData record;
            record.pk = 4;
            record.id = 5;
            record.season = -1;
            record.episode = -1;
            record.time = kStoredMs;
            record.duration = 60'021;
            *fake.stored = record;
        }
        qint64 expected = -1;
        {
            // No tick in the time this takes: only the last save stores the position.
            ShellScene scene(playerRegistry<MpvPlayer>(
                fake, player,
                [] {
                    MpvOptions options;
                    options.hwdec = QStringLiteral("no");
                    options.audioOutput = QStringLiteral("null");
                    return std::make_unique<MpvPlayer>(options);
                },
                {}, nullptr, std::chrono::hours(1)));
            const PlayerArgs args(playerFilm(5, {link, link, link}), MovieType::subtitle, -1, -1, std::nullopt,
                                  opening);
            scene.router().open(QStringLiteral("/player"), QVariant::fromValue(args));
            QTRY_VERIFY(scene.item("playerScreen"));
            auto *state = scene.item("playerScreen")->property("controller").value<PlayerScreenState *>();
            QVERIFY(state && player);

            std::function<qint64()> expectedAtClose;
            if (opening) {
                expectedAtClose = [this] {
                    const qint64 at = player->position();
                    return at > kStoredMs + 1000 ? at : kStoredMs;
                };
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying() && player->position() > 2500, 30000);
                if (moment == QLatin1String("switch")) {
                    const qint64 before = player->position();
                    state->chooseQuality(state->qualityIndex() == 0 ? 1 : 0, true);
                    expectedAtClose = [this, before] {
                        // Moved on in the new file already, or still where it was reopened.
                        const qint64 at = player->position();
                        return at > before + 1000 ? at : before;
                    };
                } else {
                    expectedAtClose = [this] { return player->position(); };
                }
            }
            QTimer::singleShot(delayMs, &scene.view, [&] {
                expected = expectedAtClose();
                scene.view.close();
            });
            // A window that did not end the loop fails the check below.
            QTimer::singleShot(30000, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
            std::printf("close: expected=%lld atQuit=%lld", qint64(expected), qint64(storedTime(fake)));
        }
        QVERIFY(MpvCore::waitForDisposals(10000));
        std::printf(" afterTeardown=%lld\n", qint64(storedTime(fake)));
        std::fflush(stdout);
    }
};

QTEST_MAIN(TestPlayerClose)
#include "test_player_close.moc"
