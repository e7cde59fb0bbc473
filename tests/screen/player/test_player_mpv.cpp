// The player page over real libmpv under Xvfb: switching audio, a subtitle file from the
// device drawn by the page's own layer (also one in Windows-1256), the speed reaching mpv, and
// the seasons dialog's backdrop blurring the playing picture.
#include "mpv_property.h"
#include "player_fakes.h"
#include "player_posts.h"
#include "player_scene.h"
#include "support/cut_stream.h"
#include "support/sample_endpoints.h"
#include "screen/main/shell_scene.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_screen_state.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>
#include <clocale>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

QString media(const char *name) { return QStringLiteral(VELMORA_TEST_MEDIA_DIR "/") + QLatin1String(name); }

// Saves a look at the page when VELMORA_SHOTS_DIR names a folder.
void keepShot(QQuickWindow &window, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        window.grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// White pixels in the band where the subtitle block sits.
int whiteIn(const QImage &image, const QRect &band)
{
    int count = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235)
                ++count;
        }
    return count;
}

// Pixels white in one picture and not in the other: the letters, whatever frame lies behind them.
int differingLetters(const QImage &a, const QImage &b)
{
    const auto white = [](const QColor &c) { return c.red() > 235 && c.green() > 235 && c.blue() > 235; };
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (white(a.pixelColor(x, y)) != white(b.pixelColor(x, y)))
                ++count;
    return count;
}

// Neighbouring pixels of a row in box whose brightness jumps by more than a blur leaves: the
// edges of a sharp picture.
int steepSteps(const QImage &image, const QRect &box)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x < box.right(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x + 1, y))) > 40)
                ++count;
    return count;
}

} // namespace

class TestPlayerMpv : public QObject
{
    Q_OBJECT
    FakeCalls fake;
    QPointer<MpvPlayer> player;

    std::function<void(Locator &)> prepare()
    {
        return playerRegistry<MpvPlayer>(
            fake, player,
            [] {
                MpvOptions options;
                options.hwdec = QStringLiteral("no");
                options.audioOutput = QStringLiteral("null");
                return std::make_unique<MpvPlayer>(options);
            },
            {}, nullptr, std::chrono::milliseconds(200));
    }

    struct Page
    {
        ShellScene scene;
        PlayerScreenState *state = nullptr;
        explicit Page(TestPlayerMpv *test)
            : Page(test, PlayerArgs::localFile(media("clip.mkv"), QString(), "Test clip"))
        { }
        Page(TestPlayerMpv *test, const PlayerArgs &args) : scene(test->prepare())
        {
            scene.router().open(QStringLiteral("/player"), QVariant::fromValue(args));
            scene.settle();
            if (QQuickItem *page = scene.item("playerScreen"))
                state = page->property("controller").value<PlayerScreenState *>();
        }
        QString layerText() { return scene.item("playerSubtitleLayer")->property("text").toString(); }
    };

    // The subtitle block as drawn, with the controls' shade off the picture.
    static QImage subtitleBlockShot(Page &page)
    {
        if (!page.state->controls()->isLocked())
            page.state->controls()->changeLockState();
        QTest::qWait(400);
        QQuickItem *block = page.scene.item("subtitleBlock");
        if (!block || !block->isVisible())
            return {};
        const QRect box = block->mapRectToScene(QRectF(0, 0, block->width(), block->height())).toRect();
        const QImage window = page.scene.view.grabWindow();
        return window.copy(box.intersected(window.rect()));
    }

    // Opens the clip, pauses it at 1 s with its tracks known.
    bool ready(Page &page)
    {
        if (!page.state || !QTest::qWaitFor([&] { return player && player->duration() > 0; }, 15000))
            return false;
        if (!QTest::qWaitFor([&] { return page.state->tracksReady(); }, 5000))
            return false;
        player->pause();
        player->seek(1000);
        return QTest::qWaitFor([&] { return !player->isBuffering(); }, 5000);
    }

    // Loads a subtitle file from the device and waits for its line in the page's layer.
    QString loadSubtitle(Page &page, const char *file)
    {
        const QString before = player->subtitleTrack();
        if (!page.state->loadSubtitleFile(QUrl::fromLocalFile(media(file))))
            return {};
        // The caller compares the text that comes back; a wait that runs out shows there.
        (void)QTest::qWaitFor([&] { return player->subtitleTrack() != before; }, 5000);
        player->seek(1500); // draws the newly selected track at once
        (void)QTest::qWaitFor([&] { return page.layerText().contains(QStringLiteral("Ali")); }, 5000);
        return page.layerText();
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareMpvViews();
        QVERIFY2(QFile::exists(media("clip.mkv")), "the clips are made by the make_test_clips step");
        QVERIFY(QFile::exists(media("extra.srt")));
    }

    void init() { fake = FakeCalls(); }
    void cleanup() { QVERIFY(MpvCore::waitForDisposals(10000)); }

    // A streamed film watched to 40 s before, whose first frame sits at 0.021 s: the paused
    // opening and the prompt left up past two ticks store nothing, and each answer leaves the
    // record as it should. Continuing seeks the stream there at once (its host answers ranges).
    void storedPositionSurvivesTheOpening_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<qint64>("storedAfter");
        QTest::newRow("escape puts it aside") << "escape" << qint64(40'000);
        QTest::newRow("continue") << "resumeContinue" << qint64(40'000);
        QTest::newRow("start again") << "resumeRestart" << qint64(0);
        QTest::newRow("tap outside") << "outside" << qint64(0);
    }
    void storedPositionSurvivesTheOpening()
    {
        QFETCH(QString, answer);
        QFETCH(qint64, storedAfter);
        std::unique_ptr<FakeService> storage = FakeService::plain();
        installSampleStorage(*storage, media("late.mkv"));
        WatchData record;
        record.pk = 4;
        record.id = 5;
        record.season = -1;
        record.episode = -1;
        record.time = 40'000;
        record.duration = 60'021;
        *fake.stored = record;
        const QString link = storage->origin() + QStringLiteral("/media/late.mkv");
        Page page(this, PlayerArgs(playerFilm(5, {link, link, link}), MovieType::subtitle, 0, -1));
        QVERIFY(page.state);
        QQuickWindow &view = page.scene.view;
        auto prompt = [&page] { return find(page.scene.view.contentItem(), QStringLiteral("resumeQuestion")); };
        QTRY_VERIFY_WITH_TIMEOUT(prompt() && prompt()->isVisible(), 15000);
        QTest::qWait(700); // three ticks of the progress timer
        QCOMPARE(fake.log->filter(QStringLiteral("saveWatchData")), QStringList());

        if (answer == QLatin1String("escape")) {
            QTest::keyClick(&view, Qt::Key_Escape);
        } else if (answer == QLatin1String("outside")) {
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 360));
        } else {
            QQuickItem *button = find(view.contentItem(), answer);
            QVERIFY(button);
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                              button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        }
        QTRY_VERIFY(!prompt() || !prompt()->isVisible());
        QVERIFY(page.scene.item("playerScreen")); // the page stays
        if (answer == QLatin1String("resumeContinue")) {
            QElapsedTimer clock;
            clock.start();
            QTRY_VERIFY_WITH_TIMEOUT(std::abs(player->position() - 40'000) < 1000, 2000);
            qInfo("resumed at %lld ms after %lld ms", qint64(player->position()), qint64(clock.elapsed()));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 5000);
            QVERIFY(player->position() < 2000);
        }
        // Left at once: too little played to count.
        QTest::keyClick(&view, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!page.scene.item("playerScreen"), 10000);
        QVERIFY(fake.stored->has_value());
        QCOMPARE(fake.stored->value().time, storedAfter);
        for (const QString &call : fake.log->filter(QStringLiteral("saveWatchData")))
            QCOMPARE(call, QStringLiteral("saveWatchData time=0 pk=4"));
    }

    // A film whose host goes at a third of it: playback stops there, and that is not the end
    // of the film. The record stays at the position reached, and no play status goes out.
    void brokenStreamKeepsTheRecordWhereItStopped_data()
    {
        QTest::addColumn<AfterCut>("after");
        QTest::newRow("host gone") << AfterCut::Gone;
        QTest::newRow("host answering 503") << AfterCut::Unavailable;
    }
    void brokenStreamKeepsTheRecordWhereItStopped()
    {
        QFETCH(AfterCut, after);
        *fake.signedIn = true;
        std::unique_ptr<FakeService> host = FakeService::plain();
        installCutStream(*host, media("late.mkv"), 0.35, after);
        const QString link = host->origin() + QStringLiteral("/media/late.mkv");
        Page page(this, PlayerArgs(playerFilm(5, {link, link, link}), MovieType::subtitle, 0, -1));
        QVERIFY(page.state);
        QTRY_VERIFY_WITH_TIMEOUT(player && player->isPlaying(), 15000);
        page.state->chooseSpeed(6); // 3.0x
        QTRY_VERIFY_WITH_TIMEOUT(player->position() > 3000 && !player->isPlaying(), 45000);
        const qint64 stoppedAt = player->position();
        const qint64 duration = player->duration();
        QCOMPARE_LT(stoppedAt, duration * 6 / 10);
        QTest::qWait(600); // three ticks of the progress timer past the break
        QVERIFY(fake.stored->has_value());
        QCOMPARE_LT(std::abs(fake.stored->value().time - stoppedAt), 1000);

        QTest::keyClick(&page.scene.view, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!page.scene.item("playerScreen"), 10000);
        QVERIFY(fake.stored->has_value());
        QCOMPARE_LT(std::abs(fake.stored->value().time - stoppedAt), 1000);
        QCOMPARE(fake.stored->value().duration, duration);
        QCOMPARE(fake.log->filter(QStringLiteral("saveWatchStatusRemotely")), QStringList());
        QCOMPARE(fake.log->filter(QStringLiteral("deleteWatchDataWithId")), QStringList());
    }

    // The backdrop of the seasons dialog blurs what plays behind it at every opening, not
    // only at the first: a fine checkerboard beside the card reads as a smooth grey each time.
    void seasonsBackdropBlursEveryOpening_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void seasonsBackdropBlursEveryOpening()
    {
        QFETCH(QSize, size);
        std::unique_ptr<FakeService> storage = FakeService::plain();
        installSampleStorage(*storage, media("checks.mkv"));
        PostDetails series = playerSeries();
        for (Season &season : *series.seriesDlbox)
            for (QualityInfo &quality : season.items.subtitle)
                for (MovieInfo &episode : quality.episodes)
                    episode.link = storage->origin() + QStringLiteral("/media/checks.mkv");
        Page page(this, PlayerArgs(series, MovieType::subtitle, 0, 1));
        QVERIFY(page.state);
        QTRY_VERIFY_WITH_TIMEOUT(player && player->isPlaying() && player->position() > 500, 15000);
        QQuickWindow &view = page.scene.view;
        view.resize(size);
        QTRY_COMPARE(view.contentItem()->width(), double(size.width()));
        // Beside the card, between the header and the bar.
        const QRect beside(16, 200, 240, size.height() - 460);
        const int pairs = beside.width() * beside.height();
        auto item = [&view](const char *name) { return find(view.contentItem(), QString::fromLatin1(name)); };
        QPoint pointer(640, 300);
        for (int opening = 1; opening <= 6; ++opening) {
            QQuickItem *button = item("episodesButton");
            QVERIFY(button);
            moveAlong(&view, pointer, centreOf(button));
            pointer = centreOf(button);
            const int sharp = steepSteps(view.grabWindow(), beside);
            QVERIFY2(sharp > pairs / 20,
                     qPrintable(QStringLiteral("opening %1: %2 edges before").arg(opening).arg(sharp)));
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, pointer);
            QQuickItem *card = nullptr;
            QTRY_VERIFY((card = item("seasonsCard")) && card->isVisible());
            QObject *dialog = page.scene.view.contentItem()->findChild<QObject *>(QStringLiteral("playerSeasonsAlert"));
            QVERIFY(dialog);
            QTRY_COMPARE(dialog->property("opacity").toReal(), 1.0);
            QTest::qWait(150); // a few frames of the playing picture under it
            QVERIFY2(player->isPlaying(),
                     qPrintable(QStringLiteral("opening %1 at %2 ms").arg(opening).arg(player->position())));
            const QImage shown = view.grabWindow();
            if (opening == 1 || opening == 6)
                keepShot(view, QStringLiteral("player-seasons-backdrop-%1-%2").arg(size.width()).arg(opening));
            const int left = steepSteps(shown, beside);
            QVERIFY2(left < sharp / 50,
                     qPrintable(QStringLiteral("opening %1: %2 of %3 edges left").arg(opening).arg(left).arg(sharp)));
            QQuickItem *close = item("seasonsClose");
            QVERIFY(close);
            moveAlong(&view, pointer, centreOf(close));
            pointer = centreOf(close);
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, pointer);
            QTRY_VERIFY(!dialog->property("visible").toBool());
            QTest::qWait(100);
        }
    }

    void switchesAudioAndSpeed()
    {
        Page page(this);
        QVERIFY(ready(page));
        // "eng" is not one of the named codes: the track goes by its id.
        QCOMPARE(page.state->audioMenuLabels(),
                 (QStringList{QStringLiteral("Dubbed test - فارسی"), QStringLiteral("2")}));
        // The Persian dub is the default of the file; the other one is chosen.
        QTRY_COMPARE(player->audioTrack(), QStringLiteral("1"));
        page.state->chooseAudioTrack(1);
        QTRY_COMPARE(player->audioTrack(), QStringLiteral("2"));
        QTRY_COMPARE(mpvProperty(player, "aid"), QStringLiteral("2"));

        page.state->chooseSpeed(4); // 1.5x
        QTRY_COMPARE(mpvProperty(player, "speed").toDouble(), 1.5);
        page.state->chooseSpeed(6); // 3.0x, not stored
        QTRY_COMPARE(mpvProperty(player, "speed").toDouble(), 3.0);
        QCOMPARE(page.state->speedIndex(), 3);
        // mpv draws no subtitles of its own.
        QCOMPARE(mpvProperty(player, "sub-visibility"), QStringLiteral("no"));
    }

    void subtitleFromTheDeviceIsDrawnByThePage()
    {
        Page page(this);
        QVERIFY(ready(page));
        QString text = loadSubtitle(page, "extra.srt");
        QCOMPARE(text, QStringLiteral("\u200FAli: سلام."));
        const QString added = player->subtitleTrack();
        QCOMPARE(page.state->subtitleMenuLabels().size(), 2);
        // Another track report keeps the file the user chose.
        player->seek(500);
        QTest::qWait(300);
        QCOMPARE(player->subtitleTrack(), added);

        // Drawn by the page: white letters where the block stands, gone with the track.
        page.state->controls()->changeLockState(); // the controls' shade off the picture
        QTest::qWait(400);
        QQuickItem *block = page.scene.item("subtitleBlock");
        QVERIFY(block && block->isVisible());
        const QRect box = block->mapRectToScene(QRectF(0, 0, block->width(), block->height())).toRect();
        const QImage with = page.scene.view.grabWindow();
        keepShot(page.scene.view, QStringLiteral("player-subtitle-utf8"));
        player->setSubtitleTrack(QStringLiteral("no"));
        QTRY_VERIFY(page.layerText().isEmpty());
        QTest::qWait(300);
        const QImage without = page.scene.view.grabWindow();
        QVERIFY(whiteIn(with, box.intersected(with.rect())) > whiteIn(without, box.intersected(without.rect())) + 40);
    }

    // The same line read from either file draws the same picture.
    void windows1256SubtitleReadsAsItsUtf8Copy()
    {
        QImage drawn[2];
        const char *files[] = {"extra.srt", "extra-1256.srt"};
        for (int i = 0; i < 2; ++i) {
            Page page(this);
            QVERIFY(ready(page));
            QCOMPARE(loadSubtitle(page, files[i]), QStringLiteral("\u200FAli: سلام."));
            drawn[i] = subtitleBlockShot(page);
            QVERIFY(!drawn[i].isNull());
            if (i == 1)
                keepShot(page.scene.view, QStringLiteral("player-subtitle-1256"));
        }
        QCOMPARE(drawn[1].size(), drawn[0].size());
        QVERIFY(whiteIn(drawn[0], drawn[0].rect()) > 40);
        QCOMPARE_LT(differingLetters(drawn[0], drawn[1]), drawn[0].width() * drawn[0].height() / 100);
    }
};

QTEST_MAIN(TestPlayerMpv)
#include "test_player_mpv.moc"
