// The controls overlay: hiding, the lock, the settings panel, keys, seeking, volume, the fit
// mode and the next-episode button, over a fake player.
#include "screen/player/player_controls.h"

#include "player_fakes.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Puts PlayerControls over a fake player and records what comes out: commands in the player's log,
// times passed to showTime, and full-screen toggles. Tests feed in player reports, keys and
// pointer activity, then compare the overlay's flags with those records. The hooks capture this
// object, so it has to stay where it was built.
struct Controls
{
    FakePlayer player;
    int fullScreenToggles = 0;
    QList<qint64> toasts;
    bool hasNext = true;
    // Declared last and so destroyed first, while the player and the fields used by the hooks
    // still exist.
    std::unique_ptr<PlayerControls> controls;

    Controls()
    {
        PlayerControlsHooks hooks;
        // Reads the field at each call, so a test can take the next episode away midway.
        hooks.hasNextEpisode = [this] { return hasNext; };
        hooks.toggleFullScreen = [this] { ++fullScreenToggles; };
        hooks.showTime = [this](qint64 ms) { toasts << ms; };
        // Every timing is 80 ms or less, so the 120 ms waits in the tests outlast each of them.
        controls =
            std::make_unique<PlayerControls>(&player, std::move(hooks), PlayerControls::Timing{60ms, 80ms, 50ms});
    }
    QStringList seeks() const { return player.log.filter(QStringLiteral("seek ")); }
};

} // namespace

class TestPlayerControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hidesOnlyWhilePlaying()
    {
        Controls c;
        QVERIFY(c.controls->showControls());
        QTest::qWait(120);
        QVERIFY(c.controls->showControls()); // paused: never by itself
        c.player.setPlaying(true);
        QTRY_VERIFY(!c.controls->showControls());
        QVERIFY(!c.controls->cursorVisible());
        // Pointer activity brings controls and cursor back at once. The pause that follows must
        // also stop the hiding this activity may have started.
        c.controls->onPointerActivity();
        QVERIFY(c.controls->showControls());
        QVERIFY(c.controls->cursorVisible());
        c.player.setPlaying(false);
        QTest::qWait(120);
        QVERIFY(c.controls->showControls());
    }

    void panelKeepsControlsAndSpaceClosesIt()
    {
        Controls c;
        c.player.setPlaying(true);
        c.controls->setShowSettings(true);
        QTest::qWait(120);
        QVERIFY(c.controls->showControls());
        // The open panel takes the first Space and only closes. The second one reaches the player
        // and pauses it.
        QVERIFY(c.controls->handleKey(Qt::Key_Space));
        QVERIFY(!c.controls->showSettings());
        QVERIFY(c.player.playing); // neither played nor paused
        QVERIFY(!c.player.log.contains(QStringLiteral("pause")));
        c.controls->handleKey(Qt::Key_Space);
        QVERIFY(!c.player.playing);
    }

    void lockSwallowsAllButFullScreen()
    {
        Controls c;
        // In the middle of the file both arrows would have room to seek, so an empty log can only
        // come from the lock.
        c.player.reportDuration(100'000);
        c.player.reportPosition(50'000);
        c.controls->setShowSettings(true);
        // Locking closes the panel and hides the controls at once, but leaves the cursor visible.
        c.controls->changeLockState();
        QVERIFY(c.controls->isLocked());
        QVERIFY(!c.controls->showControls());
        QVERIFY(!c.controls->showSettings());
        QVERIFY(c.controls->cursorVisible());
        for (int key : {Qt::Key_Space, Qt::Key_Left, Qt::Key_Right})
            c.controls->handleKey(key);
        c.controls->onPointerActivity();
        QVERIFY(c.player.log.isEmpty());
        QVERIFY(!c.controls->showControls());
        c.controls->handleKey(Qt::Key_Enter);
        c.controls->handleKey(Qt::Key_Return);
        QCOMPARE(c.fullScreenToggles, 2);
        c.controls->changeLockState();
        QVERIFY(!c.controls->showControls()); // back at the next pointer activity
        c.controls->onPointerActivity();
        QVERIFY(c.controls->showControls());
    }

    void arrowsSeekTenSecondsInsideTheFile()
    {
        Controls c;
        c.player.reportDuration(100'000);
        // 95'000 + 10'000 is cut to the duration, 100'000. Further down, 4'000 - 10'000 is cut to
        // 0. The toast gets the cut value too.
        c.player.reportPosition(95'000);
        c.controls->handleKey(Qt::Key_Right);
        c.player.reportPosition(4'000);
        c.controls->handleKey(Qt::Key_Left);
        QCOMPARE(c.seeks(), (QStringList{"seek 100000", "seek 0"}));
        QCOMPARE(c.toasts, (QList<qint64>{100'000, 0}));
    }

    void heldArrowSendsABoundedNumberOfSeeks()
    {
        Controls c;
        c.player.seekReportsPosition = false; // every seek still running
        c.player.reportDuration(1'000'000);
        c.player.reportPosition(900'000);
        // Steps add up from the last target, not from the reported position, which stays at
        // 900'000: 40 × 10'000 back gives 500'000. Only the first press seeks at once.
        for (int i = 0; i < 40; ++i)
            c.controls->handleKey(Qt::Key_Left);
        QCOMPARE(c.seeks().size(), 1);
        // The newest target follows once the first seek settles; nothing more piles up.
        QTRY_COMPARE(c.seeks().size(), 2);
        QCOMPARE(c.seeks().last(), QStringLiteral("seek 500000"));
        // Leaves time for a third seek, which must not come.
        QTest::qWait(150);
        QCOMPARE(c.seeks().size(), 2);
        QCOMPARE(c.toasts.last(), 500'000);
    }

    void seekBarAndVolume()
    {
        Controls c;
        c.player.reportDuration(125'999);
        // Half of 125'999 is 62'999.5, and the seek goes to the whole second below, 62'000.
        c.controls->seekToRatio(0.5);
        QCOMPARE(c.seeks(), QStringList{"seek 62000"});
        c.controls->setVolume(40);
        c.controls->toggleMute();
        QCOMPARE(c.controls->volume(), 0.0);
        c.controls->toggleMute();
        QCOMPARE(c.controls->volume(), 100.0); // not back to 40
        // 150 is cut to 100 and still sent, although the volume is 100 already, hence two equal
        // entries at the end of the log.
        c.controls->setVolume(150);
        QCOMPARE(c.player.log.filter("volume"), (QStringList{"volume 40", "volume 0", "volume 100", "volume 100"}));
    }

    void fitModeToast()
    {
        Controls c;
        for (int i = 0; i < 5; ++i)
            c.controls->cycleAspectRatio();
        QCOMPARE(c.controls->fit(), PlayerFit::Contain);
        QCOMPARE(c.controls->aspectToast(), QStringLiteral("بهترین تناسب"));
        // The toast clears by itself, with no further input.
        QTRY_VERIFY(c.controls->aspectToast().isEmpty());
    }

    void nextEpisodeButtonHoldsTheControls()
    {
        Controls c;
        c.player.reportDuration(1'000'000);
        c.player.setPlaying(true);
        QTRY_VERIFY(!c.controls->showControls());
        // 800'000 of 1'000'000 is 80 % of the episode, far enough for the button, which also
        // brings the hidden controls back.
        c.player.reportPosition(800'000);
        QVERIFY(c.controls->showNextEpisode());
        QVERIFY(c.controls->showControls());
        // Playback alone would have hidden the controls by now; the button keeps them up.
        QTest::qWait(120);
        QVERIFY(c.controls->showControls());
        c.player.setPlaying(false);
        QVERIFY(!c.controls->showNextEpisode());
        // Playing again or unlocking restores the button without a new position report.
        c.player.setPlaying(true);
        QVERIFY(c.controls->showNextEpisode());
        c.controls->changeLockState();
        QVERIFY(!c.controls->showNextEpisode());
        c.controls->changeLockState();
        QVERIFY(c.controls->showNextEpisode());
        c.hasNext = false;
        // A fresh report gives the controls occasion to ask the hook again. With the button gone,
        // the usual hiding during playback resumes.
        c.player.reportPosition(800'500);
        QVERIFY(!c.controls->showNextEpisode());
        QTRY_VERIFY(!c.controls->showControls());
    }
};

QTEST_GUILESS_MAIN(TestPlayerControls)
#include "test_player_controls.moc"
