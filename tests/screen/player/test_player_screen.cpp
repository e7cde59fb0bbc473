// The player page in the application view: keys, the lock, the hide timer and the pointer,
// the settings panel and the controls' buttons, over a fake player.
#include "core/bloc.h"
#include "player_fakes.h"
#include "player_scene.h"
#include "player_posts.h"
#include "screen/main/shell_scene.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_screen_state.h"
#include "support/file_dialogs.h"
#include "app/qt_texts.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <QSignalSpy>
#include <QStyleHints>
#include <QPointer>
#include <QtQml/qqmlextensionplugin.h>

// References the statically linked QML plugin, so that the linker keeps it and the engine finds
// the page's types.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;
using namespace std::chrono_literals;

// Drives the page through real key and mouse events in a shell scene, with a fake player behind
// it. A case usually opens a Page, waits for the player's first open call, sets duration, position
// and tracks on the fake, and then checks both the items on screen and the calls the fake has
// logged.
class TestPlayerScreen : public QObject
{
    Q_OBJECT
    FakeCalls fake;
    // Filled by the registry when a page makes its player, and null again once that player is
    // gone. It is valid only while a Page is open.
    QPointer<FakePlayer> player;

    // Sets up what a page needs: the fake calls, the fake player and the controls' timings. The
    // timings are well under a second, so a case can wait for hidden controls or a delayed tap
    // without slowing the run.
    std::function<void(Locator &)> prepare()
    {
        return playerRegistry<FakePlayer>(
            fake, player, [] { return std::make_unique<FakePlayer>(); }, PlayerControls::Timing{400ms, 300ms, 50ms});
    }

    // A shell scene with the player page opened in it. The three pointers refer to objects inside
    // the scene and are not owned here, so they dangle once the page has been left.
    struct Page
    {
        ShellScene scene;
        QQuickItem *page = nullptr;
        PlayerScreenState *state = nullptr;
        PlayerControls *controls = nullptr;

        // If the page does not appear the pointers stay null, since a constructor cannot report a
        // failed check. The test's own checks have to catch that.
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
        // Sends press and release straight to the window, and both have been handled when the call
        // returns, so the next line can check the effect. The auto-repeat flag is what tells a
        // held key from repeated presses.
        void key(Qt::Key key, bool autoRepeat = false)
        {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
            QGuiApplication::sendEvent(&scene.view, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
            QGuiApplication::sendEvent(&scene.view, &release);
        }
        // Clicks the middle of the item as it stands at this moment. An item that is still sliding
        // or fading in has to be waited for first, or the click lands where it no longer is.
        void click(QQuickItem *item)
        {
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            // The pointer comes first, as a user's does, and wakes hidden controls.
            QTest::mouseMove(&scene.view, centre.toPoint());
            QTest::qWait(50);
            // Apart from any earlier click, also by the events' own clock (which a real wait
            // does not move), so it never reads as a double click.
            QTest::mouseClick(&scene.view, Qt::LeftButton, Qt::NoModifier, centre.toPoint(),
                              QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        }
        // The settings panel, opened by its button and waited for until it has slid in.
        QQuickItem *openSettings()
        {
            click(item("settingsButton"));
            QQuickItem *panel = item("playerSettingsPanel");
            // The callers read the panel where it stands; a slide that never ends shows there.
            (void)QTest::qWaitFor([&] { return panel->x() == scene.view.width() - panel->width(); });
            return panel;
        }
    };

    // The opacity the item is drawn with, its own times its ancestors'.
    static qreal shownOpacity(const QQuickItem *item)
    {
        // QQuickItem::opacity is the item's own value and does not include its parents. A card at
        // 1 inside a popup faded to 0.5 is drawn at 0.5, so the whole chain is multiplied.
        qreal opacity = 1;
        for (; item; item = item->parentItem())
            opacity *= item->opacity();
        return opacity;
    }

    static void shot(Page &p, const QByteArray &name)
    {
        // Without the variable nothing is grabbed or written, so the calls can stay in ordinary
        // cases at no cost.
        const QString dir = qEnvironmentVariable("VELMORA_SHOTS_DIR");
        if (!dir.isEmpty() && QDir().mkpath(dir))
            p.scene.view.grabWindow().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    // Two audio tracks (a named dub and an English one) and two subtitle tracks.
    void reportTwoOfEach()
    {
        // The first track of each kind is the default. The second audio track has no title, so its
        // menu entry has to be named in another way, and the second subtitle track has its
        // language in capitals.
        player->audio << PlayerTrack{QStringLiteral("1"), QStringLiteral("Dubbed by Glory"), QStringLiteral("per"),
                                     true}
                      << PlayerTrack{QStringLiteral("2"), {}, QStringLiteral("eng"), false};
        player->subs << PlayerTrack{QStringLiteral("3"), {}, QStringLiteral("per"), true}
                     << PlayerTrack{QStringLiteral("4"), QStringLiteral("English"), QStringLiteral("EN"), false};
        // Adding to the lists changes only the fake. This report is what tells the page to read
        // them.
        player->reportTracks();
    }

    // "بارگذاری از دستگاه" under the subtitle menu, reached as a user does; the dialog's
    // item once it is built, else null.
    static QQuickItem *openSubtitleFileDialog(Page &p)
    {
        // Each step answers null when it fails, as the test macros leave with a plain return and
        // cannot be used in a function that returns a pointer. The caller checks the result.
        QQuickItem *button = p.item("subtitleButton");
        if (!button || !QTest::qWaitFor([&] { return button->isVisible(); }))
            return nullptr;
        p.click(button);
        QQuickItem *footer = nullptr;
        if (!QTest::qWaitFor([&] { return (footer = p.item("menuFooter")) && footer->isVisible(); }))
            return nullptr;
        // The footer is visible while the menu is still moving. Waiting for "opened" makes sure
        // the click meets it at its final place.
        QObject *menu = p.page->findChild<QObject *>(QStringLiteral("playerAnchorMenu"));
        if (!menu || !QTest::qWaitFor([&] { return menu->property("opened").toBool(); }))
            return nullptr;
        p.click(footer);
        QQuickItem *dialog = nullptr;
        // Its entrance over: the buttons stand still.
        (void)QTest::qWaitFor(
            [&] {
                // The item is looked up again on each try and its parent is read only once it
                // exists. The parent is the popup, and its "opened" turns true when the entrance
                // has ended.
                return (dialog = openFileDialogItem(&p.scene.view)) && dialog->parent()->property("opened").toBool();
            },
            60'000);
        return dialog;
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareViews();
        // The client's own start reads Qt's texts in Persian.
        QVERIFY(QtTexts::installPersian(QCoreApplication::instance()));
    }
    // No watch record of an earlier case: a resume prompt would take the pointer.
    void init() { fake = FakeCalls(); }

    void keysDriveThePlayer()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QVERIFY(p.controls);
        QTRY_COMPARE(player->opens.size(), 1);
        // Space toggles, so the case needs a known start: paused, the first press has to play and
        // the last one to pause again.
        player->setPlaying(false);
        player->reportDuration(100'000);
        player->reportPosition(95'000);
        p.key(Qt::Key_Space);
        QVERIFY(player->playing);
        p.key(Qt::Key_Right);
        // Ten seconds on from 95,000 would be past the end, so the seek stops at 100,000 and the
        // toast reads 01:40.
        QCOMPARE(player->log.filter("seek").last(), QStringLiteral("seek 100000"));
        QTRY_COMPARE(p.item("playerToast")->property("text").toString(), QStringLiteral("01:40"));
        player->reportPosition(4'000);
        QTest::qWait(60);
        // Ten seconds back from 4,000 stops at the start. The short wait above keeps this seek
        // apart from the one before, since seeks that follow closely are merged.
        p.key(Qt::Key_Left);
        QCOMPARE(player->log.filter("seek").last(), QStringLiteral("seek 0"));
        // Return goes into full screen and Enter, the key of the number pad, comes out again. Both
        // keys must be bound to the same toggle.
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
        // The fake no longer answers a seek with a new position, like a player that is still busy.
        // The steps then have to add up on the page's own target. Counted from the reported
        // position, each would aim at 2,990,000 again.
        player->seekReportsPosition = false;
        player->reportDuration(3'600'000);
        player->reportPosition(3'000'000);
        player->log.clear();
        // The first press is a fresh one and the others are repeats, as the system sends them for
        // a held key. No events are processed in between.
        for (int i = 0; i < 30; ++i)
            p.key(Qt::Key_Left, i > 0);
        QTest::qWait(300);
        const QStringList seeks = player->log.filter("seek");
        QCOMPARE(seeks.size(), 2);
        // Thirty steps of 10,000 from 3,000,000 end at 2,700,000. The player gets just two seeks
        // for them, and the last one carries the full distance.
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
        // Waited for because the controls fade out. The unlock button stands outside them,
        // otherwise it would vanish with them and the lock could not be undone.
        QTRY_VERIFY(!p.item("playerControls")->isVisible());
        QVERIFY(p.item("unlockButton")->isVisible());
        // Emptied here so that any entry found later comes from input made under the lock.
        player->log.clear();
        p.key(Qt::Key_Space);
        p.key(Qt::Key_Left);
        p.key(Qt::Key_Right);
        QTest::mouseClick(&p.scene.view, Qt::LeftButton, Qt::NoModifier, QPoint(640, 360));
        QTest::mouseMove(&p.scene.view, QPoint(600, 300));
        QTest::qWait(400); // past the double-tap wait
        QVERIFY(player->log.isEmpty());
        // The pointer moved over the page and did not wake the controls. The cursor stays visible,
        // though, so that the unlock button can still be aimed at.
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
        // With the lock gone the same kind of movement brings the controls back, so unlocking
        // restored the pointer handling as well.
        QTest::mouseMove(&p.scene.view, QPoint(500, 300));
        QTRY_VERIFY(p.controls->showControls());
    }

    void controlsHideWhilePlayingAndComeBackWithThePointer()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        // Long enough that a hide timer would have shown its effect. While paused the controls
        // have to stay.
        QTest::qWait(300);
        QVERIFY(p.controls->showControls()); // paused: they stay
        p.key(Qt::Key_Space);
        QTRY_VERIFY(!p.controls->showControls());
        // The fade ends at zero, and then the item is invisible too. That second step matters
        // because an item that is merely transparent still takes clicks.
        QTRY_COMPARE(p.item("playerControls")->opacity(), 0.0);
        QVERIFY(!p.item("playerControls")->isVisible());
        QVERIFY(!p.controls->cursorVisible());
        QTest::mouseMove(&p.scene.view, QPoint(300, 200));
        QTRY_VERIFY(p.controls->showControls());
        QTRY_VERIFY(p.item("playerControls")->isVisible());
        // After the pointer has woken them and stopped moving, the controls hide a second time.
        // The timer has to start again with each wake.
        QTRY_VERIFY(!p.controls->showControls());
    }

    void tapPlaysAndSettingsPanelTakesSpace()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        QTest::mouseClick(&p.scene.view, Qt::LeftButton, Qt::NoModifier, QPoint(640, 360));
        // A tap acts with a delay, as the page first waits whether a second one makes it a double
        // tap. Hence the wait here instead of a direct check.
        QTRY_VERIFY(player->playing);
        p.click(p.item("settingsButton"));
        QVERIFY(p.controls->showSettings());
        // The panel is 433 wide and comes in from the right edge of a 1280 window, so at rest it
        // stands at 847.
        QTRY_COMPARE(p.item("playerSettingsPanel")->x(), 1280.0 - 433);
        QTest::qWait(300);
        QVERIFY(p.controls->showControls()); // the panel holds them
        // With the panel open Space closes it and does not reach the player, which is why playback
        // is still running afterwards.
        p.key(Qt::Key_Space);
        QVERIFY(!p.controls->showSettings());
        QVERIFY(player->playing);
    }

    void settingsPanelReportsItsChoices()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        // Opened through the controller, so this case does not depend on the button. The wait for
        // x below ensures that the chips stand still before one is clicked.
        p.controls->setShowSettings(true);
        QQuickItem *panel = p.item("playerSettingsPanel");
        QTRY_COMPARE(panel->x(), 1280.0 - 433);
        QTest::qWait(50);
        const QList<QQuickItem *> chips = findAll(panel, QStringLiteral("settingsChip"));
        QCOMPARE(chips.size(), 14);
        // The yellow chip of the text colour section.
        QQuickItem *colourSection = find(panel, QStringLiteral("colorSection"));
        // The chips of all sections share one object name, so the section is found first and its
        // chips are searched inside it. The second of them is yellow, index 1.
        QList<QQuickItem *> colourChips = findAll(colourSection, QStringLiteral("settingsChip"));
        QCOMPARE(colourChips[1]->property("label").toString(), QStringLiteral("زرد"));
        p.click(colourChips[1]);
        QTRY_COMPARE(p.state->subTextColor(), 1);
        // The choice changes the page's state and is also handed on for saving. The log entry
        // comes later than the state, hence a wait of its own.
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
        // Season 0 and episode 1 are read as the first season and the second episode.
        QCOMPARE(p.item("playerSubtitle")->property("text").toString(), QStringLiteral("فصل 1 - قسمت 2"));
        p.click(p.item("episodesButton"));
        QQuickItem *dialog = nullptr;
        // The dialog may not exist until the button is pressed, so the condition looks it up on
        // each try and tests it only when found.
        QTRY_VERIFY((dialog = p.item("seasonsCard")) && dialog->isVisible());
        QTRY_COMPARE(shownOpacity(dialog), 1.0); // the fade-in over
        shot(p, "player-seasons");
        QList<QQuickItem *> cells;
        QTRY_COMPARE((cells = findAll(dialog, QStringLiteral("episodeCell"))).size(), 3);
        // The grid marks the running episode, index 1. Choosing index 2 then has to open a second
        // file in the same page and move the state's index along.
        QVERIFY(cells[1]->property("current").toBool());
        p.click(cells[2]);
        QTRY_COMPARE(player->opens.size(), 2);
        QCOMPARE(player->opens[1].address, QStringLiteral("https://files.example/s0e2.mkv"));
        QCOMPARE(p.state->episodeIndex(), 2);
        // A closed popup may have been deleted or just hidden, and both count as gone.
        QTRY_VERIFY(!p.item("seasonsCard") || !p.item("seasonsCard")->isVisible());
    }

    // "بارگذاری از دستگاه" under the subtitle menu opens the file dialog; Escape closes the
    // dialog alone and the page stays. Each step waits for what it needs on screen (the menu
    // fully in, the dialog built), never for a time: building the dialog is slow on a busy
    // machine.
    void subtitleFromTheDeviceOpensTheFileDialog()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->reportDuration(100'000);
        player->setPlaying(true);
        player->subs << PlayerTrack{QStringLiteral("3"), {}, QStringLiteral("per"), true};
        player->reportTracks();
        QQuickItem *button = p.item("subtitleButton");
        QTRY_VERIFY(button->isVisible());
        // Listening starts before any key is sent, so a leave caused by Escape at any later point
        // is counted.
        QSignalSpy left(p.state, &PlayerScreenState::leaveFinished);
        p.click(button);
        QQuickItem *footer = nullptr;
        QTRY_VERIFY((footer = p.item("menuFooter")) && footer->isVisible());
        QObject *menu = p.page->findChild<QObject *>(QStringLiteral("playerAnchorMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool()); // its entrance over: the footer stands still
        // Playback stops while the menu is open and goes on when it has closed. The later wait for
        // playing relies on that.
        QVERIFY(!player->playing); // the menu holds the picture
        QCOMPARE(footer->property("text").toString(), QStringLiteral("بارگذاری از دستگاه"));
        p.click(footer);
        QQuickItem *dialog = nullptr;
        // The dialog is built on demand, which can take far longer than the default five seconds
        // on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = openFileDialogItem(&p.scene.view)), 60'000);
        QTRY_VERIFY(dialog->width() > 200);
        QVERIFY(!menu->property("visible").toBool());
        // The player's keys do nothing behind the dialog.
        QTRY_VERIFY(player->playing);
        // Emptied so that a seek found below can only come from the keys pressed behind the
        // dialog. On the bare page, Return would toggle full screen and Right would seek.
        player->log.clear();
        QTest::keyClick(&p.scene.view, Qt::Key_Return);
        QTest::keyClick(&p.scene.view, Qt::Key_Right);
        QVERIFY(!(p.scene.view.windowStates() & Qt::WindowFullScreen));
        QVERIFY(player->log.filter("seek").isEmpty());
        QVERIFY(openFileDialogItem(&p.scene.view));
        QTest::keyClick(&p.scene.view, Qt::Key_Escape);
        QTRY_VERIFY(!openFileDialogItem(&p.scene.view));
        // Leaving is asynchronous. The pause gives a leave wrongly started by the same Escape time
        // to finish before the count is read.
        QTest::qWait(100);
        QCOMPARE(left.count(), 0);
        QVERIFY(p.scene.item("playerScreen"));
        QVERIFY(player->log.filter("sub-add").isEmpty());
    }

    // However the file dialog closes, the page has the keys again at once, and the menu's
    // "بارگذاری از دستگاه" opens the dialog again. Qt's dialog starts in the user's home.
    void theKeysComeBackWhenTheFileDialogCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("Cancel") << QStringLiteral("cancel");
    }
    void theKeysComeBackWhenTheFileDialogCloses()
    {
        QFETCH(QString, how);
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->reportDuration(100'000);
        player->setPlaying(true);
        player->subs << PlayerTrack{QStringLiteral("3"), {}, QStringLiteral("per"), true};
        player->reportTracks();
        QQuickItem *dialog = openSubtitleFileDialog(p);
        QVERIFY(dialog);
        // The folder is compared with QDir::homePath, so the expected value follows the machine
        // the case runs on.
        QCOMPARE(fileDialogFolder(dialog), QDir::homePath());
        shot(p, "player-subtitle-file-dialog");
        // Opening the menu had paused the player. Waiting for it to play again shows that the menu
        // has let go before the dialog is closed.
        QTRY_VERIFY(player->playing);
        if (how == QLatin1String("escape")) {
            QTest::keyClick(&p.scene.view, Qt::Key_Escape);
        } else {
            // Found by its visible text. That text is the Persian one installed in initTestCase,
            // so it is looked up through qtButtonText and not written out here.
            QQuickItem *cancel = fileDialogControl(dialog, qtButtonText("Cancel"));
            QVERIFY(cancel);
            p.click(cancel);
        }
        QTRY_VERIFY(!openFileDialogItem(&p.scene.view));
        // Space pauses, with no click first.
        QTRY_VERIFY(player->playing);
        // Goes to whatever holds the focus in the window. If the closed dialog had kept it, or
        // nobody had it, the player would not pause.
        QTest::keyClick(&p.scene.view, Qt::Key_Space);
        QTRY_VERIFY(!player->playing);
        // Opening it a second time proves that closing left the menu and the dialog in a state
        // that can be used again.
        QVERIFY(openSubtitleFileDialog(p));
        QTest::keyClick(&p.scene.view, Qt::Key_Escape);
        QTRY_VERIFY(!openFileDialogItem(&p.scene.view));
        QVERIFY(p.scene.item("playerScreen"));
    }

    // Saves the page's views when VELMORA_SHOTS_DIR names a folder.
    void looks()
    {
        if (qEnvironmentVariable("VELMORA_SHOTS_DIR").isEmpty())
            QSKIP("no VELMORA_SHOTS_DIR");
        Page p(this, PlayerArgs(playerSeries(), MovieType::subtitle, 0, 1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->reportDuration(2'400'000);
        // 200 s before the end, inside the last 300 in which the next-episode button may show, so
        // the pictures can include it.
        player->reportPosition(2'200'000);
        reportTwoOfEach();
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
            // A click beside an open menu closes it, so the next button in the loop is free to be
            // clicked.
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
        // Searched inside the button, as each control has a tooltip of the same name.
        QQuickItem *bubble = find(button, QStringLiteral("playerTooltip"));
        QVERIFY(bubble);
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseMove(&p.scene.view, centre);
        QTRY_VERIFY(bubble->isVisible());
        QTest::mouseClick(&p.scene.view, Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY(p.item("menuPanel") && p.item("menuPanel")->isVisible());
        // Checked once the menu is up, the moment at which a bubble left over from the hover would
        // lie under it.
        QVERIFY(!bubble->isVisible());
    }

    // Escape closes whatever is on top; only with nothing open does it leave the page.
    void escapeClosesTheTopmostPopup_data()
    {
        QTest::addColumn<QString>("open");
        QTest::newRow("speed menu") << "speed";
        QTest::newRow("seasons dialog") << "seasons";
        QTest::newRow("seasons sheet over the dialog") << "sheet";
        QTest::newRow("resume prompt") << "prompt";
    }
    void escapeClosesTheTopmostPopup()
    {
        QFETCH(QString, open);
        // The record belongs to the very episode that the page opens, the series with id 7, season
        // 0, episode 1, and lies well within its duration. In the prompt row it makes the page ask
        // whether to resume.
        WatchData stored;
        stored.pk = 3;
        stored.id = 7;
        stored.season = 0;
        stored.episode = 1;
        stored.time = 63'221;
        stored.duration = 1'500'000;
        if (open == QLatin1String("prompt"))
            *fake.stored = stored;
        Page p(this, PlayerArgs(playerSeries(), MovieType::subtitle, 0, 1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->reportDuration(1'500'000);
        player->setPlaying(false);
        // Stays at 0 as long as Escape closes something on the page, and has to reach 1 with the
        // first press that finds nothing open.
        QSignalSpy left(p.state, &PlayerScreenState::leaveFinished);
        auto shown = [&p](const char *name) {
            QQuickItem *item = p.item(name);
            return item && item->isVisible();
        };
        // Names the item that the next Escape must take away. Each row changes it to the layer it
        // opens last.
        const char *top = "menuPanel";
        if (open == QLatin1String("speed")) {
            p.click(p.item("speedButton"));
        } else if (open == QLatin1String("prompt")) {
            top = "resumeQuestion";
        } else {
            p.click(p.item("episodesButton"));
            top = "seasonsCard";
            if (open == QLatin1String("sheet")) {
                QTRY_VERIFY(shown("seasonsCard"));
                // The sheet opens from a pill inside the dialog, so the dialog has to have settled
                // before the pill is clicked.
                QTest::qWait(250); // the fade-in over
                p.click(p.item("seasonPill"));
                top = "sheetRowText";
            }
        }
        QTRY_VERIFY(shown(top));
        QTest::keyClick(&p.scene.view, Qt::Key_Escape);
        QTRY_VERIFY(!shown(top));
        // Two layers are open in this row. The first Escape may take just the sheet, and a second
        // one is needed for the dialog under it.
        if (open == QLatin1String("sheet")) {
            QVERIFY(shown("seasonsCard")); // one layer at a time
            QTest::keyClick(&p.scene.view, Qt::Key_Escape);
            QTRY_VERIFY(!shown("seasonsCard"));
        }
        if (open == QLatin1String("prompt")) {
            // Put aside: played from the start, the stored position left as it was.
            QTRY_VERIFY(player->playing);
            // No seek means that playback did not jump to the stored 63,221, and no save means
            // that the record was not overwritten with an early position.
            QVERIFY(player->log.filter("seek").isEmpty());
            QCOMPARE(fake.log->filter("saveWatchData"), QStringList());
        }
        // Gives a leave wrongly started by one of the Escapes above time to finish before it is
        // ruled out.
        QTest::qWait(300);
        QCOMPARE(left.count(), 0);
        QVERIFY(p.scene.item("playerScreen"));

        // Nothing open now: Escape is back.
        QTest::keyClick(&p.scene.view, Qt::Key_Escape);
        QTRY_COMPARE(left.count(), 1);
        QTRY_VERIFY(!p.scene.item("playerScreen"));
        // Leaving has run its last save by now. The old position must have outlived it, so that
        // the page can ask again next time.
        if (open == QLatin1String("prompt"))
            QCOMPARE(fake.stored->value().time, 63'221);
    }

    // However the page is left, the window leaves full screen with it.
    void leavingEndsFullScreen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("local");
        QTest::newRow("back button") << "back" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("film's end, then back") << "end" << false;
        QTest::newRow("local file's end, then back") << "end" << true;
        QTest::newRow("local file, escape") << "escape" << true;
        QTest::newRow("another page opened over it") << "elsewhere" << false;
    }
    void leavingEndsFullScreen()
    {
        QFETCH(QString, how);
        QFETCH(bool, local);
        // A local file has no post behind it, so leaving takes another path through the page. The
        // window has to be restored there as well.
        const PlayerArgs args =
            local ? PlayerArgs::localFile(QStringLiteral("/tmp/film.mkv"), QString(), QStringLiteral("فیلم"))
                  : PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1);
        Page p(this, args);
        QTRY_COMPARE(player->opens.size(), 1);
        player->reportDuration(100'000);
        player->setPlaying(false);
        QTest::keyClick(&p.scene.view, Qt::Key_Return);
        // The window's own state is checked and not the page's flag, because the window is what
        // stays behind when the page goes.
        QTRY_VERIFY(p.scene.view.windowStates() & Qt::WindowFullScreen);
        if (how == QLatin1String("end")) {
            // Reports the last position before the end, in the order in which a real player would
            // reach them.
            player->reportPosition(100'000);
            player->reportCompleted();
            QTest::qWait(100);
            QVERIFY(p.scene.view.windowStates() & Qt::WindowFullScreen); // the end alone does not leave
        }
        if (how == QLatin1String("escape")) {
            // The first Escape leaves full screen, the second the page.
            QTest::keyClick(&p.scene.view, Qt::Key_Escape);
            QTRY_VERIFY(!(p.scene.view.windowStates() & Qt::WindowFullScreen));
            QTest::keyClick(&p.scene.view, Qt::Key_Escape);
        } else if (how == QLatin1String("elsewhere")) {
            // Replaces the page without any of its own back handling having run. Restoring the
            // window therefore cannot depend on a key or button handler.
            p.scene.router().go(QStringLiteral("/main"));
        } else {
            p.click(p.item("playerBack"));
        }
        QTRY_VERIFY(!p.scene.item("playerScreen"));
        QVERIFY(!(p.scene.view.windowStates() & Qt::WindowFullScreen));
        QVERIFY(p.scene.item("mainScreen")->isVisible());
    }

    // The item's rectangle in window coordinates. Items with different parents can be compared
    // only after this conversion.
    static QRectF sceneBox(QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // The blue part runs from the minimum's end (the right one in this right-to-left panel)
    // to the thumb, wherever the thumb is put.
    void sliderActiveTrackEndsAtTheThumb()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        // Waits until the panel has arrived, since the boxes below are read in window coordinates
        // and would move with it.
        QQuickItem *panel = p.openSettings();
        QCOMPARE(panel->x(), 1280.0 - 433);
        // Both sections use the same names for their sliders, so the search goes through the
        // section first.
        QQuickItem *slider = find(find(panel, QStringLiteral("sizeSection")), QStringLiteral("settingsSlider"));
        QVERIFY(slider);
        QQuickItem *track = find(slider, QStringLiteral("sliderActiveTrack"));
        QQuickItem *thumb = slider->property("handle").value<QQuickItem *>();
        QVERIFY(track && thumb);
        auto check = [&](double value) {
            // A failed check inside this lambda returns from the lambda alone. The failure is
            // still recorded for the case.
            QTRY_COMPARE(slider->property("value").toDouble(), value);
            const QRectF blue = sceneBox(track);
            const QRectF run = sceneBox(track->parentItem());
            const double thumbCentre = sceneBox(thumb).center().x();
            QCOMPARE(blue.right(), run.right());
            QVERIFY2(std::abs(blue.left() - thumbCentre) < 1,
                     qPrintable(QStringLiteral("%1 %2").arg(blue.left()).arg(thumbCentre)));
            // The share of the run the minimum's end covers.
            const double share = (value - 10) / (72 - 10);
            // The thumb's centre keeps 7 pixels from either end, so its way is the run less 14.
            // Counted from the right, the value 30 on the scale from 10 to 72 lies at 20 / 62,
            // about 0.32 of that way.
            QVERIFY(std::abs((run.right() - thumbCentre - 7) / (run.width() - 14) - share) < 0.02);
        };
        check(30);
        // The other slider, at its own stored value.
        slider = find(find(panel, QStringLiteral("marginSection")), QStringLiteral("settingsSlider"));
        track = find(slider, QStringLiteral("sliderActiveTrack"));
        thumb = slider->property("handle").value<QQuickItem *>();
        const QRectF blue = sceneBox(track);
        QCOMPARE(blue.right(), sceneBox(track->parentItem()).right());
        QVERIFY(std::abs(blue.left() - sceneBox(thumb).center().x()) < 1);
        shot(p, "player-settings-slider");
    }

    // The sheets read right to left; the empty list's text shows whole in the list's middle;
    // the cells are a third of the row even in a version of two episodes.
    void seasonsDialogLayout()
    {
        // A copy of the sample post, from which one episode is removed so that the version has
        // two. A row that is not full is what could make the cells stretch.
        PostDetails post = playerSeries();
        (*post.seriesDlbox)[0].items.subtitle[0].episodes.removeLast();
        Page p(this, PlayerArgs(post, MovieType::subtitle, 0, 1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        p.click(p.item("episodesButton"));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = p.item("seasonsCard")) && card->isVisible());
        QTRY_COMPARE(shownOpacity(card), 1.0);

        QList<QQuickItem *> cells;
        // Looks for shown cells only, as cells that are hidden or waiting for deletion would spoil
        // the count.
        QTRY_COMPARE((cells = findShown(card, QStringLiteral("episodeCell"))).size(), 2);
        QQuickItem *grid = cells[0]->parentItem();
        // Three columns share the row after 16 pixels are taken off for the space between them.
        // Two cells must not grow to halves.
        const double third = (grid->width() - 16) / 3;
        for (QQuickItem *cell : cells)
            QCOMPARE(cell->width(), third);
        // Right to left: the first episode at the right.
        QVERIFY(sceneBox(cells[0]).x() > sceneBox(cells[1]).x());
        // The first cell also has to touch the grid's right edge. Being right of the second would
        // hold even if both stood at the left.
        QCOMPARE(sceneBox(cells[0]).right(), sceneBox(grid).right());
        shot(p, "player-seasons-two-cells");

        p.click(p.item("seasonPill"));
        QList<QQuickItem *> rows;
        // The rows are searched in the whole window, because the sheet is a popup and not a child
        // of the dialog's card.
        QTRY_VERIFY((rows = findShown(p.scene.view.contentItem(), QStringLiteral("sheetRowText"))).size() >= 2);
        QTest::qWait(300);
        for (QQuickItem *row : rows) {
            // The effective alignment includes mirroring, so it tells where the text really
            // stands. A content width below the item's width shows that it is not cut off.
            QCOMPARE(row->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
            QVERIFY(row->property("contentWidth").toDouble() < row->width());
        }
        shot(p, "player-seasons-sheet");
        QTest::keyClick(&p.scene.view, Qt::Key_Escape);
        QTRY_VERIFY(findShown(p.scene.view.contentItem(), QStringLiteral("sheetRowText")).isEmpty());

        // Dubbed only: this series has none.
        p.click(p.item("dubbedToggle"));
        // This item exists before it is needed and just becomes visible when the filter leaves no
        // episode.
        QQuickItem *empty = p.item("seasonsEmpty");
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->property("text").toString(), QStringLiteral("قسمتی برای پخش موجود نیست"));
        const QRectF text = sceneBox(empty);
        const QRectF list = sceneBox(empty->parentItem());
        QVERIFY(list.contains(text));
        // Within one pixel of the middle, which allows for positions rounded to whole pixels.
        QVERIFY(std::abs(text.center().y() - list.center().y()) < 1);
        QVERIFY(std::abs(text.center().x() - list.center().x()) < 1);
        shot(p, "player-seasons-empty");
    }

    // The three groups of the bottom bar never overlap, however narrow the window; what a
    // narrow window drops is the least needed, never play or full screen.
    void bottomBarGroupsNeverOverlap_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<int>("width");
        // Nine widths for a film and nine for a series, 18 rows. The series has more controls, so
        // it runs out of room earlier.
        for (bool series : {false, true})
            for (int width : {1920, 1280, 980, 900, 760, 640, 480, 360, 280})
                QTest::addRow("%s %d", series ? "series" : "film", width) << series << width;
    }
    void bottomBarGroupsNeverOverlap()
    {
        QFETCH(bool, series);
        QFETCH(int, width);
        Page p(this, series ? PlayerArgs(playerSeries(), MovieType::subtitle, 0, 1)
                            : PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        // Two tracks are needed for the audio button to appear at all. Without them the bar would
        // be tested with one control fewer.
        player->audio << PlayerTrack{QStringLiteral("1"), {}, QStringLiteral("per"), true}
                      << PlayerTrack{QStringLiteral("2"), {}, QStringLiteral("eng"), false};
        player->reportTracks();
        p.scene.view.resize(width, 720);
        QTRY_COMPARE(p.page->width(), double(width));
        // The groups are laid out anew after the page has taken its width, so they get a moment
        // before they are measured.
        QTest::qWait(50);
        // Joins the boxes of the visible children, because the group item itself may be wider than
        // what it shows. The empty rectangle it starts from adds nothing to the union.
        auto shownBox = [&](const char *group) {
            QRectF box;
            for (QQuickItem *child : p.item(group)->childItems())
                if (child->isVisible())
                    box = box.united(sceneBox(child));
            return box;
        };
        const QRectF left = shownBox("leftGroup");
        const QRectF centre = shownBox("centreGroup");
        const QRectF right = shownBox("rightGroup");
        // Strictly less, so groups that touch fail as well. The six edges are printed, since a
        // bare failure would not tell which pair met.
        QVERIFY2(left.right() < centre.left() && centre.right() < right.left(),
                 qPrintable(QStringLiteral("%1-%2 %3-%4 %5-%6")
                                .arg(left.left())
                                .arg(left.right())
                                .arg(centre.left())
                                .arg(centre.right())
                                .arg(right.left())
                                .arg(right.right())));
        QVERIFY(right.right() <= width);
        QVERIFY(left.left() >= 0);
        for (const char *kept : {"playPauseButton", "volumeButton"})
            QVERIFY2(p.item(kept)->isVisible(), kept);
        // Full screen goes last, into the "more" menu, narrower than any window may be.
        const QVariantList folded = p.item("playerBottomBar")->property("foldedControls").toList();
        // The bar lists its folded controls as maps with a key. Full screen counts as reachable if
        // it is in that list and the button that opens the menu is shown.
        const bool fullScreenFolded = std::any_of(folded.begin(), folded.end(), [](const QVariant &control) {
            return control.toMap().value(QStringLiteral("key")) == QStringLiteral("fullScreen");
        });
        QVERIFY(p.item("fullScreenButton")->isVisible() || (fullScreenFolded && p.item("moreButton")->isVisible()));
        // Folding full screen is accepted below 400 only. Of the widths tested, that means 360 and
        // 280.
        QVERIFY(p.item("fullScreenButton")->isVisible() || width < 400);
        // From 1280 on nothing may be dropped or folded, so the "more" button has no reason to
        // show. The episodes button depends on the title and not on the width.
        if (width >= 1280) {
            for (const char *all : {"lockButton", "fitButton", "volumeSlider", "speedButton", "subtitleButton",
                                    "audioButton", "qualityButton", "settingsButton", "replayButton", "forwardButton"})
                QVERIFY2(p.item(all)->isVisible(), all);
            QCOMPARE(p.item("episodesButton")->isVisible(), series);
            QVERIFY(!p.item("moreButton")->isVisible());
        }
        if (width == 640 || width == 1920 || width == 360)
            shot(p, QByteArray("player-bar-") + QByteArray::number(width) + (series ? "-series" : "-film"));
    }

    // However narrow the bar, the subtitle and audio choices stay within reach: their own
    // button, or the "more" menu's entry that opens the same track menu there; a choice applies
    // and playback goes on.
    void narrowBarKeepsTheTrackChoices_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("applied");
        // Two tracks make two rows. The subtitle menu has its footer for loading a file as well,
        // which makes three.
        QTest::addColumn<int>("rows"); // with the subtitles' footer
        for (int width : {1280, 640, 500}) {
            QTest::addRow("subtitles at %d", width) << width << "subtitleButton"
                                                    << "زیرنویس"
                                                    << "sid 4" << 3;
            QTest::addRow("audio at %d", width) << width << "audioButton"
                                                << "دوبله"
                                                << "aid 2" << 2;
        }
    }
    void narrowBarKeepsTheTrackChoices()
    {
        QFETCH(int, width);
        QFETCH(QString, control);
        QFETCH(QString, entry);
        QFETCH(QString, applied);
        QFETCH(int, rows);
        Page p(this, PlayerArgs(playerSeries(), MovieType::subtitle, 0, 1));
        QTRY_COMPARE(player->opens.size(), 1);
        // Reported before the resize, so that the bar already knows which track buttons it has to
        // find room for.
        reportTwoOfEach();
        player->setPlaying(true);
        p.scene.view.resize(width, 720);
        QTRY_COMPARE(p.page->width(), double(width));
        QTest::qWait(50);
        QQuickItem *button = p.item(control.toLatin1().constData());
        QVERIFY(button);
        // A hidden button means that the bar has folded it, and the way then leads through the
        // "more" menu. Which way is taken depends on the width, and both must end in the same
        // track menu.
        if (!button->isVisible()) {
            QQuickItem *more = p.item("moreButton");
            QVERIFY2(more && more->isVisible(), "neither the control nor the more menu is shown");
            QTest::mouseMove(&p.scene.view, QPoint(width / 2, 300));
            // Moves the pointer in steps towards the button, so the page sees it pass over the bar
            // as a user's pointer would.
            moveAlong(&p.scene.view, QPoint(width / 2, 300), centreOf(more));
            p.click(more);
            QQuickItem *row = nullptr;
            // The rows appear with the menu, so the search is repeated until one contains the
            // expected word.
            QTRY_VERIFY((row = [&]() -> QQuickItem * {
                            for (QQuickItem *text :
                                 findShown(p.scene.view.contentItem(), QStringLiteral("menuItemText")))
                                if (text->property("text").toString().contains(entry))
                                    return text;
                            return nullptr;
                        }())
                        != nullptr);
            // The player is paused while a menu is open, and this holds for the "more" menu too.
            QVERIFY(!player->isPlaying());
            QTest::qWait(200); // its opening animation
            if (width == 640)
                shot(p, QByteArray("player-bar-640-more-menu"));
            p.click(row);
        } else {
            moveAlong(&p.scene.view, QPoint(width / 2, 300), centreOf(button));
            p.click(button);
        }
        // The track menu, with the file's tracks; the second is chosen.
        // Rows of the menu before it may linger until they are deleted: only shown ones count.
        auto shownRow = [&p] {
            // Rows are named by index from zero, so "menuItem1" is the second. Hidden leftovers
            // with the same name are passed over.
            const QList<QQuickItem *> shown = findShown(p.scene.view.contentItem(), QStringLiteral("menuItem1"));
            return shown.isEmpty() ? nullptr : shown.first();
        };
        QQuickItem *second = nullptr;
        QTRY_VERIFY((second = shownRow()) && p.item("menuPanel")->isVisible());
        // An exact count, so rows left over from the "more" menu or a lost footer would both show.
        QCOMPARE(findShown(p.scene.view.contentItem(), QStringLiteral("menuItemText")).size(), rows);
        QTest::qWait(200); // its opening animation
        QVERIFY(!player->isPlaying());
        const QString label = find(second, QStringLiteral("menuItemText"))->property("text").toString();
        // "sid" stands for the subtitles, whose second track has a title. The second audio track
        // has none, and its label is expected to hold the number 2.
        QVERIFY2(label.contains(applied.startsWith(QLatin1Char('s')) ? QStringLiteral("English") : QStringLiteral("2")),
                 qPrintable(label));
        if (width == 640)
            shot(p, QByteArray("player-bar-640-") + control.toLatin1() + "-menu");
        p.click(second);
        // The entry is chosen by its place in the menu, but the player must be given the track's
        // id: 4 for the second subtitle, 2 for the second audio track.
        QTRY_VERIFY(player->log.contains(applied));
        QTRY_VERIFY(player->isPlaying());
        QTRY_VERIFY(!p.item("menuPanel") || !p.item("menuPanel")->isVisible());
    }

    // No bubble of the bar covers a time label, and each stays inside the window, however
    // wide; the pointer comes to the control from above, along the bar's seek row.
    void tooltipsLeaveTheTimesClear_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("width");
        for (int width : {1920, 1280, 640})
            for (const char *button : {"fullScreenButton", "settingsButton", "lockButton", "playPauseButton"})
                QTest::addRow("%s at %d", button, width) << QString::fromLatin1(button) << width;
    }
    void tooltipsLeaveTheTimesClear()
    {
        QFETCH(QString, button);
        QFETCH(int, width);
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->reportDuration(720'000);
        player->setPlaying(false);
        // Keeps the window at 16:9, so 640 becomes 640 × 360. The bubble then has little height to
        // move in as well.
        p.scene.view.resize(width, width * 9 / 16);
        QTRY_COMPARE(p.page->width(), double(width));
        QTest::qWait(50);
        QQuickItem *control = p.item(button.toLatin1().constData());
        QVERIFY(control && control->isVisible());
        QQuickItem *bubble = find(control, QStringLiteral("playerTooltip"));
        QVERIFY(bubble);
        // Taken after the resize, since the controls have moved with the width.
        const QPoint centre = centreOf(control);
        // Starts 120 pixels above the control and crosses the seek row, whose own time bubble
        // could otherwise stay behind and go unnoticed.
        moveAlong(&p.scene.view, centre - QPoint(0, 120), centre);
        QTRY_VERIFY(bubble->isVisible());
        QTest::qWait(50);
        // The parent is measured because the arrow sticks out of the bubble and must not cover a
        // label either.
        const QRectF tip = sceneBox(bubble->parentItem()); // bubble and arrow
        const QRectF window(0, 0, p.scene.view.width(), p.scene.view.height());
        QVERIFY2(
            window.contains(tip),
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(tip.x()).arg(tip.y()).arg(tip.width()).arg(tip.height())));
        for (const char *label : {"durationLabel", "positionLabel"}) {
            const QRectF time = sceneBox(p.item(label));
            QVERIFY2(!tip.intersects(time), qPrintable(QStringLiteral("%1 %2,%3 %4x%5 under the bubble")
                                                           .arg(QLatin1String(label))
                                                           .arg(time.x())
                                                           .arg(time.y())
                                                           .arg(time.width())
                                                           .arg(time.height())));
        }
        // Still above its control, the arrow pointing at it.
        QVERIFY(tip.bottom() <= sceneBox(control).top());
        // A bubble pushed sideways to stay clear must still show which control it belongs to. The
        // arrow therefore has to stay within one pixel of the control's middle.
        QQuickItem *arrow = find(bubble->parentItem(), QStringLiteral("tooltipArrow"));
        QVERIFY(std::abs(sceneBox(arrow).center().x() - centre.x()) <= 1);
        if (button == QLatin1String("fullScreenButton"))
            shot(p, "player-tooltip-fullscreen-" + QByteArray::number(width));
    }

    // A tooltip stays inside the window, its arrow still under the control.
    void tooltipsStayInsideTheWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("full screen, at the right edge") << "fullScreenButton";
        QTest::newRow("lock, at the left edge") << "lockButton";
        QTest::newRow("play, in the middle") << "playPauseButton";
    }
    void tooltipsStayInsideTheWindow()
    {
        QFETCH(QString, button);
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        QQuickItem *control = p.item(button.toLatin1().constData());
        QQuickItem *bubble = find(control, QStringLiteral("playerTooltip"));
        QVERIFY(bubble);
        const QPoint centre = sceneBox(control).center().toPoint();
        // Comes in from above in three moves, so the last one enters the control and starts its
        // hover.
        QTest::mouseMove(&p.scene.view, centre - QPoint(0, 80));
        QTest::mouseMove(&p.scene.view, centre - QPoint(0, 10));
        QTest::mouseMove(&p.scene.view, centre);
        QTRY_VERIFY(bubble->isVisible());
        const QRectF box = sceneBox(bubble);
        // The bubble keeps 8 pixels from both window edges. The controls at the edges are where it
        // has to be shifted away from its centred place.
        QVERIFY2(box.left() >= 8 && box.right() <= p.scene.view.width() - 8,
                 qPrintable(QStringLiteral("%1-%2").arg(box.left()).arg(box.right())));
        QQuickItem *arrow = find(bubble->parentItem(), QStringLiteral("tooltipArrow"));
        // The shift applies to the bubble alone. The arrow stays over the control's middle,
        // whichever way the bubble has moved.
        QVERIFY(std::abs(sceneBox(arrow).center().x() - centre.x()) <= 1);
        if (button == QLatin1String("fullScreenButton"))
            shot(p, "player-tooltip-edge");
    }

    // A double click on a popup's entry is one answer: the second click, landing on the picture
    // once the popup has gone, neither pauses nor goes full screen.
    void doubleClickOnAPopupIsOneAnswer_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::newRow("resume prompt, continue") << "prompt";
        QTest::newRow("speed menu entry") << "speed";
    }
    void doubleClickOnAPopupIsOneAnswer()
    {
        QFETCH(QString, popup);
        const bool prompt = popup == QLatin1String("prompt");
        if (prompt) {
            WatchData stored;
            stored.pk = 3;
            stored.id = 9;
            // A stored position of 40,000 in a film of 100,000 makes the page ask. It is also the
            // target that the answer "continue" has to seek to.
            stored.time = 40'000;
            stored.duration = 100'000;
            *fake.stored = stored;
        }
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->reportDuration(100'000);
        QQuickItem *target = nullptr;
        QObject *popupObject = nullptr;
        if (prompt) {
            QTRY_VERIFY((target = p.item("resumeContinue")) && target->isVisible());
            popupObject = p.page->findChild<QObject *>(QStringLiteral("playerResumeAlert"));
        } else {
            player->setPlaying(true);
            p.click(p.item("speedButton"));
            // The fifth entry of the speed menu, counted from zero, which is the rate 1.5 checked
            // below.
            QTRY_VERIFY((target = p.item("menuItem4")) && target->isVisible());
            popupObject = p.page->findChild<QObject *>(QStringLiteral("playerAnchorMenu"));
        }
        QVERIFY(popupObject);
        // A press during the entrance could miss the entry, so the popup has to be fully open
        // first.
        QTRY_VERIFY(popupObject->property("opened").toBool());
        // A slow double click (the longest the system allows), its second half landing once
        // the answer has been acted on.
        QStyleHints *hints = QGuiApplication::styleHints();
        // The interval is a setting of the whole application. It is kept here and put back before
        // the final checks, so that later cases run with the usual one.
        const int interval = hints->mouseDoubleClickInterval();
        hints->setMouseDoubleClickInterval(1500);
        const QPoint at = sceneBox(target).center().toPoint();
        QTest::mouseMove(&p.scene.view, at);
        // The delay of 1600 is longer than the interval of 1500, so this press cannot pair with an
        // earlier one. The second click follows after 100 and does fall inside it.
        QTest::mouseClick(&p.scene.view, Qt::LeftButton, Qt::NoModifier, at, 1600);
        QTRY_VERIFY(!popupObject->property("visible").toBool());
        // The answer has to take effect exactly as with a single click, and before the second
        // click comes.
        if (prompt)
            QTRY_COMPARE(player->log.filter("seek").value(0), QStringLiteral("seek 40000"));
        else
            QCOMPARE(player->log.filter("rate").last(), QStringLiteral("rate 1.5"));
        QTRY_VERIFY(player->playing);
        QTest::mouseClick(&p.scene.view, Qt::LeftButton, Qt::NoModifier, at, 100);
        // Past the picture's wait for a second tap.
        QTest::qWait(1700);
        // The results are stored first and checked after the interval has been restored, because a
        // failing check would leave the function at once.
        const bool playing = player->playing;
        const bool full = p.scene.view.windowStates() & Qt::WindowFullScreen;
        // A later tap on the picture is the user's again.
        QTest::mouseClick(&p.scene.view, Qt::LeftButton, Qt::NoModifier, QPoint(640, 300), 1600);
        // Shows that the page ignores just the second half of the double click and has not stopped
        // listening to taps.
        const bool pausedByTheLaterTap = !player->playing;
        hints->setMouseDoubleClickInterval(interval);
        QVERIFY(playing);
        QVERIFY(!full);
        QVERIFY(pausedByTheLaterTap);
    }

    // The panel's surface is one even layer from its rounded left edge to the window's edge,
    // where its corners are square.
    void settingsPanelSurfaceIsEven()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        QQuickItem *panel = p.openSettings();
        QCOMPARE(panel->x(), 1280.0 - 433);
        QTest::qWait(100);
        // Reads the drawn pixels, since two half-transparent layers over each other cannot be seen
        // from item properties.
        const QImage shot = p.scene.view.grabWindow();
        const int left = int(panel->x());
        // Over a flat page the surface is one colour; a second layer shows as a step of 1 or 2.
        auto near = [](QRgb a, QRgb b) {
            // Grey value and blue must match exactly. A tolerance of even 1 could hide the faint
            // step of a second layer.
            return std::abs(qGray(a) - qGray(b)) == 0 && std::abs(qBlue(a) - qBlue(b)) == 0;
        };
        auto text = [](QRgb c) { return QStringLiteral("%1,%2,%3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); };
        // The reference lies well inside the panel. The columns tested against it are near both
        // edges, where strips added for the corners would overlap.
        const QRgb inside = shot.pixel(left + 120, 360);
        for (int x : {left + 4, left + 14, left + 27, 1280 - 27, 1280 - 14, 1280 - 1}) {
            const QRgb edge = shot.pixel(x, 360);
            QVERIFY2(near(edge, inside),
                     qPrintable(QStringLiteral("x %1: %2 against %3").arg(x).arg(text(edge), text(inside))));
        }
        // The topmost pixel at the window's right edge must have the colour of the panel's top.
        // With a rounded corner the page behind would show there.
        const QRgb corner = shot.pixel(1279, 0);
        const QRgb top = shot.pixel(left + 120, 0);
        QVERIFY2(near(corner, top), qPrintable(text(corner) + QStringLiteral(" against ") + text(top)));
    }

    // The time over the seek bar is the tooltip's bubble, blur and all, and follows the pointer.
    void seekBarTimeIsATooltip()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        player->reportDuration(100'000);
        QQuickItem *bar = p.item("playerProgressBar");
        const QRectF box = sceneBox(bar);
        // Starts above the bar and then moves onto it, so that the bar sees the pointer enter.
        QTest::mouseMove(&p.scene.view, (box.center() - QPointF(0, 40)).toPoint());
        QTest::mouseMove(&p.scene.view, box.center().toPoint());
        QQuickItem *bubble = find(bar, QStringLiteral("playerTooltip"));
        QVERIFY(bubble);
        QTRY_VERIFY(bubble->isVisible());
        // The tooltip's blur, over the page's picture (drawn wherever the renderer has shaders).
        QVERIFY(find(bubble->parentItem(), QStringLiteral("tooltipBlur")));
        QCOMPARE(bubble->parentItem()->property("_backdrop").value<QQuickItem *>(),
                 p.page->property("playerBackdrop").value<QQuickItem *>());
        // The comparison above would also pass with two null pointers. This makes sure that there
        // is a backdrop to share.
        QVERIFY(p.page->property("playerBackdrop").value<QQuickItem *>());
        QVERIFY(find(bubble->parentItem(), QStringLiteral("tooltipArrow")));
        QRectF shown = sceneBox(bubble);
        QVERIFY(std::abs(shown.center().x() - box.center().x()) <= 1);
        // The bubble's lower edge lies between 3.5 and 10 pixels above the bar: a gap of 4, up to
        // 5.5 more for the arrow, and half a pixel of rounding either way.
        QVERIFY2(shown.bottom() <= box.top() - 4 + 0.5 && shown.bottom() >= box.top() - 4 - 5.5 - 0.5,
                 qPrintable(QStringLiteral("%1 over %2").arg(shown.bottom()).arg(box.top())));
        // To the far left: it stays inside the window and its text follows.
        QTest::mouseMove(&p.scene.view, QPoint(int(box.left()) + 2, int(box.center().y())));
        // Two pixels from the bar's start the bubble cannot be centred on the pointer without
        // leaving the window, so it stops 8 pixels from the edge. The time there is below one
        // second and reads 00:00.
        QTRY_VERIFY(sceneBox(bubble).left() >= 8);
        QTRY_COMPARE(find(bubble, QStringLiteral("tooltipText"))->property("text").toString(), QStringLiteral("00:00"));
    }

    // The season sheet's veil darkens the dialog under it.
    void seasonsSheetDarkensTheDialog()
    {
        Page p(this, PlayerArgs(playerSeries(), MovieType::subtitle, 0, 1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        p.click(p.item("episodesButton"));
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = p.item("seasonsCard")) && card->isVisible());
        // The card must be fully faded in before its pixel is taken, or the later picture could
        // differ for that reason alone.
        QTRY_COMPARE(shownOpacity(card), 1.0);
        // A point in the middle of the card, 12 pixels below its top edge. It is chosen near the
        // top because the sheet must not cover it, just its veil.
        const QPoint spot = sceneBox(card).topLeft().toPoint() + QPoint(int(card->width() / 2), 12);
        const int before = qGray(p.scene.view.grabWindow().pixel(spot));
        p.click(p.item("seasonPill"));
        QObject *sheet = p.page->findChild<QObject *>(QStringLiteral("seasonsSheet"));
        QVERIFY(sheet);
        // The veil fades in together with the sheet, so the second pixel is read when the entrance
        // is over.
        QTRY_VERIFY(sheet->property("opened").toBool());
        const int after = qGray(p.scene.view.grabWindow().pixel(spot));
        // Only the direction is checked, darker than before, so the veil's strength can change
        // without breaking this case.
        QVERIFY2(after < before, qPrintable(QStringLiteral("%1 after %2").arg(after).arg(before)));
    }

    void filmHasNoEpisodeControls()
    {
        Page p(this, PlayerArgs(playerFilm(), MovieType::subtitle, 2, -1));
        QTRY_COMPARE(player->opens.size(), 1);
        player->setPlaying(false);
        // The controls exist for a film too and are merely hidden, so they can be looked up and
        // asked for their visibility.
        QVERIFY(!p.item("episodesButton")->isVisible());
        QVERIFY(!p.item("nextEpisodeControl")->isVisible());
        QVERIFY(p.item("qualityButton")->isVisible());
        QCOMPARE(p.item("playerSubtitle")->isVisible(), false);
        QVERIFY(!p.item("audioButton")->isVisible());
        player->audio << PlayerTrack{QStringLiteral("1"), {}, QStringLiteral("eng"), false};
        player->reportTracks();
        QVERIFY(p.item("subtitleButton")->isVisible());
        // A single track leaves nothing to choose, so the audio button waits for the second one.
        // The subtitle button shows even without tracks, as its menu can load a file.
        QVERIFY(!p.item("audioButton")->isVisible()); // one usable track
        player->audio << PlayerTrack{QStringLiteral("2"), {}, QStringLiteral("per"), false};
        player->reportTracks();
        QVERIFY(p.item("audioButton")->isVisible());
    }
};

// These cases show a window and read its pixels, so they need the full GUI application.
QTEST_MAIN(TestPlayerScreen)
#include "test_player_screen.moc"
