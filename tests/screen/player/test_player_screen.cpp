// The player page in the application view: keys, the lock, the hide timer and the pointer,
// the settings panel and the controls' buttons, over a fake player.
#include "core/bloc.h"
#include "player_fakes.h"
#include "player_scene.h"
#include "player_posts.h"
#include "screen/main/shell_scene.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_screen_state.h"

#include <QDir>
#include <QStyleHints>
#include <QPointer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;
using namespace std::chrono_literals;

class TestPlayerScreen : public QObject
{
    Q_OBJECT
    FakeCalls fake;
    QPointer<FakePlayer> player;

    std::function<void(Locator &)> prepare()
    {
        return playerRegistry<FakePlayer>(fake, player, [] { return std::make_unique<FakePlayer>(); },
                                          PlayerControls::Timing{400ms, 300ms, 50ms});
    }

    struct Page
    {
        ShellScene scene;
        QQuickItem *page = nullptr;
        PlayerScreenState *state = nullptr;
        PlayerControls *controls = nullptr;

        Page(TestPlayerScreen *test, PlayerArgs args) : scene(test->prepare())
        {
            scene.router().open(QStringLiteral("/player"), QVariant::fromValue(args));
            scene.settle();
            page = scene.item("playerScreen");
            if (!page)
                return;
            state = page->property("controller").value<PlayerScreenState *>();
            controls = state ? state->controls() : nullptr;
        }
        // Also inside the window's popups.
        QQuickItem *item(const char *name) { return find(scene.view.contentItem(), QString::fromLatin1(name)); }
        void key(Qt::Key key, bool autoRepeat = false)
        {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
            QGuiApplication::sendEvent(&scene.view, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
            QGuiApplication::sendEvent(&scene.view, &release);
        }
        void click(QQuickItem *item)
        {
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            // Apart from any earlier click, so it never reads as a double click.
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
            // The pointer comes first, as a user's does, and wakes hidden controls.
            QTest::mouseMove(&scene.view, centre.toPoint());
            QTest::qWait(50);
            QTest::mouseClick(&scene.view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        }
    };

    // The opacity the item is drawn with, its own times its ancestors'.
    static qreal shownOpacity(const QQuickItem *item)
    {
        qreal opacity = 1;
        for (; item; item = item->parentItem())
            opacity *= item->opacity();
        return opacity;
    }

    static void shot(Page &p, const QByteArray &name)
    {
        const QString dir = qEnvironmentVariable("VELMORA_SHOTS_DIR");
        if (!dir.isEmpty() && QDir().mkpath(dir))
            p.scene.view.grabWindow().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

private Q_SLOTS:
    void initTestCase() { prepareViews(); }
    // No watch record of an earlier case: a resume prompt would take the pointer.
    void init() { fake = FakeCalls(); }

    void keysDriveThePlayer()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QVERIFY(p.controls);
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        player->reportDuration(100'000);
        player->reportPosition(95'000);
        p.key(Qt::Key_Space);
        QVERIFY(player->playing);
        p.key(Qt::Key_Right);
        QCOMPARE(player->log.filter("seek").last(), QStringLiteral("seek 100000"));
        QTRY_COMPARE(p.item("playerToast")->property("text").toString(), QStringLiteral("01:40"));
        player->reportPosition(4'000);
        QTest::qWait(60);
        p.key(Qt::Key_Left);
        QCOMPARE(player->log.filter("seek").last(), QStringLiteral("seek 0"));
        p.key(Qt::Key_Return);
        QVERIFY(p.state->isFullScreen());
        p.key(Qt::Key_Enter);
        QVERIFY(!p.state->isFullScreen());
        p.key(Qt::Key_Space);
        QVERIFY(!player->playing);
    }

    void heldLeftSendsABoundedNumberOfSeeks()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        player->seekReportsPosition = false;
        player->reportDuration(3'600'000);
        player->reportPosition(3'000'000);
        player->log.clear();
        for (int i = 0; i < 30; ++i)
            p.key(Qt::Key_Left, i > 0);
        QTest::qWait(300);
        const QStringList seeks = player->log.filter("seek");
        QCOMPARE(seeks.size(), 2);
        QCOMPARE(seeks.last(), QStringLiteral("seek 2700000"));
    }

    void lockSwallowsInput()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        player->reportDuration(100'000);
        player->reportPosition(50'000);
        p.click(p.item("lockButton"));
        QVERIFY(p.controls->isLocked());
        QTRY_VERIFY(!p.item("playerControls")->isVisible());
        QVERIFY(p.item("unlockButton")->isVisible());
        player->log.clear();
        p.key(Qt::Key_Space);
        p.key(Qt::Key_Left);
        p.key(Qt::Key_Right);
        QTest::mouseClick(&p.scene.view, Qt::LeftButton, Qt::NoModifier, QPoint(640, 360));
        QTest::mouseMove(&p.scene.view, QPoint(600, 300));
        QTest::qWait(400); // past the double-tap wait
        QVERIFY(player->log.isEmpty());
        QVERIFY(!p.controls->showControls());
        QVERIFY(p.controls->cursorVisible());
        p.key(Qt::Key_Return); // full screen still works
        QVERIFY(p.state->isFullScreen());
        p.key(Qt::Key_Return);
        QVERIFY(!p.state->isFullScreen());
        QTest::qWait(100);
        QQuickItem *unlock = p.item("unlockButton");
        p.click(unlock);
        QVERIFY(!p.controls->isLocked());
        QTest::mouseMove(&p.scene.view, QPoint(500, 300));
        QTRY_VERIFY(p.controls->showControls());
    }

    void controlsHideWhilePlayingAndComeBackWithThePointer()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        QTest::qWait(300);
        QVERIFY(p.controls->showControls()); // paused: they stay
        p.key(Qt::Key_Space);
        QTRY_VERIFY(!p.controls->showControls());
        QTRY_COMPARE(p.item("playerControls")->opacity(), 0.0);
        QVERIFY(!p.item("playerControls")->isVisible());
        QVERIFY(!p.controls->cursorVisible());
        QTest::mouseMove(&p.scene.view, QPoint(300, 200));
        QTRY_VERIFY(p.controls->showControls());
        QTRY_VERIFY(p.item("playerControls")->isVisible());
        QTRY_VERIFY(!p.controls->showControls());
    }

    void tapPlaysAndSettingsPanelTakesSpace()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        QTest::mouseClick(&p.scene.view, Qt::LeftButton, Qt::NoModifier, QPoint(640, 360));
        QTRY_VERIFY(player->playing);
        p.click(p.item("settingsButton"));
        QVERIFY(p.controls->showSettings());
        QTRY_COMPARE(p.item("playerSettingsPanel")->x(), 1280.0 - 433);
        QTest::qWait(300);
        QVERIFY(p.controls->showControls()); // the panel holds them
        p.key(Qt::Key_Space);
        QVERIFY(!p.controls->showSettings());
        QVERIFY(player->playing);
    }

    void settingsPanelReportsItsChoices()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        p.controls->setShowSettings(true);
        QQuickItem *panel = p.item("playerSettingsPanel");
        QTRY_COMPARE(panel->x(), 1280.0 - 433);
        QTest::qWait(50);
        const QList<QQuickItem *> chips = findAll(panel, QStringLiteral("settingsChip"));
        QCOMPARE(chips.size(), 14);
        // The yellow chip of the text colour section.
        QQuickItem *colourSection = find(panel, QStringLiteral("colorSection"));
        QList<QQuickItem *> colourChips = findAll(colourSection, QStringLiteral("settingsChip"));
        QCOMPARE(colourChips[1]->property("label").toString(), QStringLiteral("زرد"));
        p.click(colourChips[1]);
        QTRY_COMPARE(p.state->subTextColor(), 1);
        QTRY_VERIFY(fake.log->contains(QStringLiteral("setSubTextColor 1")));
        QMetaObject::invokeMethod(panel, "reset"); // the button below the fold
        QTRY_COMPARE(p.state->subTextColor(), 0);
        QCOMPARE(p.state->rate(), 1.0);
        p.click(find(panel, QStringLiteral("settingsClose")));
        QVERIFY(!p.controls->showSettings());
    }

    void seasonsDialogPlaysTheChosenEpisode()
    {
        Page p(this, PlayerArgs(playerSeries(), MovieType::subtitle, 0, 1));
        QTRY_COMPARE(player->opens.size(), 1);
        QCOMPARE(p.item("playerSubtitle")->property("text").toString(), QStringLiteral("فصل 1 - قسمت 2"));
        p.click(p.item("episodesButton"));
        QQuickItem *dialog = nullptr;
        QTRY_VERIFY((dialog = p.item("seasonsCard")) && dialog->isVisible());
        QTRY_COMPARE(shownOpacity(dialog), 1.0); // the fade-in over
        shot(p, "player-seasons");
        QList<QQuickItem *> cells;
        QTRY_COMPARE((cells = findAll(dialog, QStringLiteral("episodeCell"))).size(), 3);
        QVERIFY(cells[1]->property("current").toBool());
        p.click(cells[2]);
        QTRY_COMPARE(player->opens.size(), 2);
        QCOMPARE(player->opens[1].address, QStringLiteral("https://files.example/s0e2.mkv"));
        QCOMPARE(p.state->episodeIndex(), 2);
        QTRY_VERIFY(!p.item("seasonsCard") || !p.item("seasonsCard")->isVisible());
    }

    // Saves the page's views when VELMORA_SHOTS_DIR names a folder.
    void looks()
    {
        if (qEnvironmentVariable("VELMORA_SHOTS_DIR").isEmpty())
            QSKIP("no VELMORA_SHOTS_DIR");
        Page p(this, PlayerArgs(playerSeries(), MovieType::subtitle, 0, 1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->reportDuration(2'400'000);
        player->reportPosition(2'200'000);
        player->audio << PlayerTrack{QStringLiteral("1"), QStringLiteral("Dubbed by Glory"), QStringLiteral("per"), true}
                      << PlayerTrack{QStringLiteral("2"), {}, QStringLiteral("eng"), false};
        player->subs << PlayerTrack{QStringLiteral("3"), {}, QStringLiteral("per"), true}
                     << PlayerTrack{QStringLiteral("4"), QStringLiteral("English"), QStringLiteral("EN"), false};
        player->reportTracks();
        player->setPlaying(true);
        Q_EMIT player->subtitleLinesChanged({QStringLiteral("Ali: سلام."), QStringLiteral("- خوبی؟")});
        QTest::mouseMove(&p.scene.view, QPoint(640, 500));
        QTest::qWait(400);
        shot(p, "player-controls");
        QTest::mouseMove(&p.scene.view, p.item("playPauseButton")->mapToScene(QPointF(24, 24)).toPoint());
        QTest::qWait(300);
        shot(p, "player-tooltip");
        for (const char *button : {"speedButton", "subtitleButton", "audioButton", "qualityButton"}) {
            p.click(p.item(button));
            QTest::qWait(400);
            shot(p, QByteArray("player-menu-") + button);
            QTest::mouseClick(&p.scene.view, Qt::LeftButton, Qt::NoModifier, QPoint(640, 150)); // outside the menu
            QTest::qWait(400);
        }
        p.controls->setShowSettings(true);
        QTest::qWait(500);
        shot(p, "player-settings");
        p.controls->setShowSettings(false);
        p.controls->changeLockState();
        QTest::qWait(400);
        shot(p, "player-locked");
    }

    // The bubble shows on hover and goes with the press, so the menu opened has none under it.
    void tooltipGoesWithThePress()
    {
        Page p(this, PlayerArgs(playerSeries(), MovieType::subtitle, 0, 1));
        QTRY_COMPARE(player->opens.size(), 1);
        QQuickItem *button = p.item("speedButton");
        QVERIFY(button);
        QQuickItem *bubble = find(button, QStringLiteral("playerTooltip"));
        QVERIFY(bubble);
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseMove(&p.scene.view, centre);
        QTRY_VERIFY(bubble->isVisible());
        QTest::mouseClick(&p.scene.view, Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY(p.item("menuPanel") && p.item("menuPanel")->isVisible());
        QVERIFY(!bubble->isVisible());
    }

    void filmHasNoEpisodeControls()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        QVERIFY(!p.item("episodesButton")->isVisible());
        QVERIFY(!p.item("nextEpisodeControl")->isVisible());
        QVERIFY(p.item("qualityButton")->isVisible());
        QCOMPARE(p.item("playerSubtitle")->isVisible(), false);
        QVERIFY(!p.item("audioButton")->isVisible());
        player->audio << PlayerTrack{QStringLiteral("1"), {}, QStringLiteral("eng"), false};
        player->reportTracks();
        QVERIFY(p.item("subtitleButton")->isVisible());
        QVERIFY(!p.item("audioButton")->isVisible()); // one usable track
        player->audio << PlayerTrack{QStringLiteral("2"), {}, QStringLiteral("per"), false};
        player->reportTracks();
        QVERIFY(p.item("audioButton")->isVisible());
    }
};

QTEST_MAIN(TestPlayerScreen)
#include "test_player_screen.moc"
