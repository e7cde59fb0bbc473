// The title page in the shell, over the real repository and the sample service on loopback
// HTTPS (pictures from a plain storage service): what it asks for, what it shows, the
// composer and the spoiler masks, and screenshots of a film and a series under Xvfb.
#include "../../repository/repository_fixture.h"
#include "../download_manager/downloads_fixture.h"
#include "../main/shell_scene.h"
#include "../player/player_scene.h"

#include "core/widgets/snackbar_service.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "support/peak_memory.h"
#include "support/sample_endpoints.h"
#include "support/file_dialogs.h"
#include "app/qt_texts.h"
#include "support/focus_marks.h"
#include "support/screenshots.h"

#include <QClipboard>
#include <QQmlIncubationController>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <array>
#include <sqlite3.h>
#include <QtQml/qqmlextensionplugin.h>

// Runs the title page inside the whole shell and checks what it asks for, shows and sends. Each
// test gets a new repository fixture and a plain storage service from init, builds a TitleScene
// over them, opens a title by id and waits until it has loaded. It then works the page with real
// mouse and key events and finds items by object name. Results are read from QML properties, from
// the controller's state and from the requests the service recorded. Answers and database rows a
// test needs must be set before the page opens, because the page reads them as it loads.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// The post handed over with the route. Its titles differ from those of the sample film, so a check
// that heroTitle reads "The Silent Orchard" can pass only once the loaded details have replaced
// what the route brought.
Post routePost(qint64 id)
{
    Post post;
    post.id = id;
    post.title = QStringLiteral("Route title");
    post.faTitle = QStringLiteral("عنوان مسیر");
    return post;
}

// The shell whose title controllers use the fixture's repository.
struct TitleScene
{
    // Borrowed, and used again whenever a controller is made, so the fixture has to outlive the
    // scene. Tests meet this by keeping the scene as a local and the fixture as a member that goes
    // in cleanup.
    RepositoryFixture &f;
    ShellScene scene;

    // more fills the rest of the registry (downloads and the player, say).
    explicit TitleScene(RepositoryFixture &fixture, QSize size = QSize(1440, 900),
                        const std::function<void(Locator &)> &more = {})
        : f(fixture), scene(
                          [&fixture, &more](Locator &registry) {
                              // The caller's setup runs first, so the title factory set below wins
                              // even if the caller sets one. It is held by reference and may be a
                              // temporary of the scene's declaration, so it must be called while
                              // the scene is being constructed.
                              if (more)
                                  more(registry);
                              // A factory rather than a finished controller: opening the page
                              // again gives it a new controller, while the repository beneath
                              // stays the same one.
                              registry.makePostDetailsBloc = [&fixture] {
                                  return std::make_unique<PostDetailsBloc>(PostDetailsCalls::over(fixture.video.get()));
                              };
                          },
                          size)
    { }

    // Pushes the route with its post as the argument and returns once the page is shown. The
    // details may still be loading then, so tests that need them follow with waitLoaded.
    void open(qint64 id)
    {
        scene.router().push(QStringLiteral("/post-details"), QVariant::fromValue(routePost(id)));
        scene.settle();
        QTRY_VERIFY(page());
    }
    // Null while no title page is shown, for instance once another page covers it. A test that
    // needs the controller past that point has to fetch it beforehand, as choosers does.
    QQuickItem *page() { return findShown(scene.root(), QStringLiteral("postDetailsScreen")).value(0); }
    // Also finds items that are in the tree but hidden, which is what lets a test check that
    // episodesButton exists and is not visible. For items a user can see, use shown, which leaves
    // the hidden ones out.
    QQuickItem *item(const char *name) { return find(page(), QString::fromLatin1(name)); }
    QList<QQuickItem *> shown(const char *name) { return findShown(page(), QString::fromLatin1(name)); }
    // Reads the controller through the page's own property, so the page must be shown when this is
    // called.
    PostDetailsBloc *bloc() { return page()->property("controller").value<PostDetailsBloc *>(); }
    // Loaded and shown whole: the cast, comments and related titles come after the hero.
    void waitLoaded()
    {
        // Waits in the order the page fills: details, first comments page, then the lower
        // sections, which are built later than the hero. It needs details to arrive, so a test of
        // failed details has to wait on isDetailsLoading instead. The closing 50 ms give the
        // layout time to settle before positions are read.
        QTRY_VERIFY(bloc()->state().details);
        QTRY_VERIFY(!bloc()->state().isCommentsLoading);
        QTRY_VERIFY(item("postDetailsLowerSections"));
        QTest::qWait(50);
    }
    void scrollTo(QQuickItem *target)
    {
        QQuickItem *flick = item("postDetailsScroll");
        // The first child of the scroller is the item that holds its content, so this y counts
        // from the top of the content and does not depend on how far the page is scrolled already.
        // The target ends 40 px below the top edge: y 900 gives contentY 860, while y 25 would
        // give -15 and is held at 0.
        const double y = target->mapToItem(flick->childItems().value(0), QPointF(0, 0)).y();
        flick->setProperty("contentY", qMax(0.0, y - 40));
        QTest::qWait(100);
    }
    QStringList snackbars()
    {
        // Joins the waiting texts with the one on show, so a message is found whether or not its
        // turn has come. The service is one instance for the whole process, which is why init
        // resets it.
        return SnackbarService::instance()->pendingTexts() << SnackbarService::instance()->currentText();
    }
    // The first shown item of that name over the whole window (sheets and dialogs too), once there.
    QQuickItem *waitShown(const char *name, int ms = 5000)
    {
        // Searches from the window's content item because sheets, menus and dialogs stand outside
        // the page. The result of the wait is dropped: on a timeout the lookup below gives null,
        // which callers either verify or use as "not there", as with the optional quality menu and
        // its 800 ms.
        QQuickItem *overlay = scene.view.contentItem();
        (void)QTest::qWaitFor([&] { return !findShown(overlay, QString::fromLatin1(name)).isEmpty(); }, ms);
        return findShown(overlay, QString::fromLatin1(name)).value(0);
    }
    // The heading is common to the play picker and the download box, so this tells that one of
    // them is open, not which.
    bool sheetShown() { return !findShown(scene.view.contentItem(), QStringLiteral("chooserHeading")).isEmpty(); }
};

// Builds asynchronous components a slice at a time on a timer, so a tree stays out of the
// window over many turns of the event loop.
class SlowIncubation : public QObject, public QQmlIncubationController
{
public:
    // The slice is the building time in milliseconds allowed per timer tick.
    explicit SlowIncubation(int ms) : slice(ms) { }

protected:
    // The engine calls this whenever the number of objects under construction changes. The timer
    // check keeps a rising count from starting a second timer, and at zero the timer stops, so
    // nothing ticks while there is nothing to build.
    void incubatingObjectCountChanged(int count) override
    {
        if (count > 0 && !timer)
            timer = startTimer(4);
        else if (count == 0 && timer) {
            killTimer(timer);
            timer = 0;
        }
    }
    // With a slice of 1 ms and a tick every 4 ms, building gets about a quarter of the time and
    // the event loop keeps the rest, so answers and layout passes can come in between.
    void timerEvent(QTimerEvent *) override { incubateFor(slice); }

private:
    int slice;
    // The id of the running timer; 0 means none, since startTimer gives a nonzero id when it
    // succeeds.
    int timer = 0;
};

// The two window sizes the look is checked at, as the column "size".
void windowSizes()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

} // namespace

// Qt Test runs each private slot as a test between init and cleanup. A slot whose name ends in
// _data fills the table for the test of the same name, which then runs once per row, with a new
// fixture for every row.
class TestPostDetailsScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;
    // Serves the pictures and the media files over plain HTTP. Its origin is written into the
    // sample answers, so it has to be running before those answers are installed.
    std::unique_ptr<FakeService> storage;

    // The sample film's watch record, 8 s in, that "ادامه تماشا" resumes.
    void saveFilmRecord()
    {
        // A film has no season or episode, which the record marks with -1 in both. The time is in
        // milliseconds, so 8000 is 8 s.
        WatchData record;
        record.id = 101;
        record.type = MovieType::subtitle;
        record.time = 8000;
        record.season = -1;
        record.episode = -1;
        record.updatedAt = 1;
        // Waits until the row is written. Call this method before opening the page, so that the
        // page finds the record when it reads its continue-watching data.
        await(f->db->watchDao()->saveOrUpdate(record));
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareViews();
        // The client's own start reads Qt's texts in Persian.
        QVERIFY(QtTexts::installPersian(QCoreApplication::instance()));
    }
    void init()
    {
        // The order matters: the repository fixture brings the API service, the storage service
        // brings the origin, and the sample endpoints need both. The returned list must be empty,
        // otherwise set-up fails and the test does not run.
        f = std::make_unique<RepositoryFixture>();
        storage = FakeService::plain();
        installSampleStorage(*storage);
        QCOMPARE(installSampleEndpoints(*f->api, storage->origin()), QStringList());
        const StartupData startup =
            StartupData::fromJson(Json::parse(fixture(QStringLiteral("startup.json")).toStdString()));
        // The genres are kept for the whole process, not in the fixture, so they are set again
        // here for every test from the sample startup answer.
        TempDb::setGenres(startup.genres);
        // A message left over from the test before would satisfy a later check that looks for its
        // text.
        SnackbarService::instance()->reset();
    }
    void cleanup()
    {
        // The test's scene was a local and is destroyed by now, so its controllers are gone before
        // the repository they call.
        storage.reset();
        f.reset();
    }

    // The page asks for the details and the first comments page, and shows what came.
    void opensAndShowsTheTitle()
    {
        TitleScene scene(*f);
        scene.open(101);
        scene.waitLoaded();
        // The recorded targets carry the /api prefix and the query, so both belong in the expected
        // strings. The paths given to on() and requestsTo() elsewhere go without the prefix.
        QStringList asked;
        for (const FakeRequest &request : f->api->requests())
            asked.append(QString::fromUtf8(request.method + ' ' + request.target));
        QVERIFY2(asked.contains(QStringLiteral("GET /api/post/101")), qPrintable(asked.join(", ")));
        QVERIFY2(asked.contains(QStringLiteral("GET /api/post/101/comments?page=1")), qPrintable(asked.join(", ")));

        QCOMPARE(scene.item("heroTitle")->property("text").toString(), QStringLiteral("The Silent Orchard"));
        QCOMPARE(scene.item("heroSubTitle")->property("text").toString(), QStringLiteral("باغ خاموش"));
        // The cast and related rows are built after the hero, so their counts are polled, while
        // the hero's texts above can be compared at once.
        QTRY_COMPARE(scene.shown("castItem").size(), 3);
        QTRY_COMPARE(scene.shown("relatedPost").size(), 2);
        QVERIFY(!scene.shown("heroGenreTag").isEmpty());
        // A film keeps the episodes button in its tree but hidden; looking it up first tells a
        // hidden button from a renamed one.
        QVERIFY(scene.item("episodesButton") && !scene.item("episodesButton")->isVisible());
        QCOMPARE(scene.item("playButton")->property("label").toString(), QStringLiteral("تماشای آنلاین"));
        // Page 1: the three fixture comments (one a reply) and five more.
        QCOMPARE(scene.shown("commentCard").size(), 7);
        // More pages remain after the first, so the control for the next one is offered, and the
        // empty-list message stays hidden.
        QVERIFY(scene.item("moreComments")->isVisible());
        QVERIFY(!scene.item("noComments")->isVisible());
    }

    // The pointer put on the back button the moment the page is drawn in its place, and
    // pressed at once (no move before): the click goes back. By the test's own events, and
    // by the X server's (a warp and a click through XTest, as a user's hand or a script gives them).
    void aClickRightAfterThePageOpensCounts_data()
    {
        QTest::addColumn<bool>("throughX");
        QTest::newRow("test events") << false;
        QTest::newRow("X server warp and click") << true;
    }
    void aClickRightAfterThePageOpensCounts()
    {
        QFETCH(bool, throughX);
        // Skips just this row when the tool is missing; the row with the test's own events still
        // runs.
        if (throughX && QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        TitleScene scene(*f, QSize(1280, 720));
        QQuickWindow *window = &scene.scene.view;
        // The window has to be active before the page is pushed, or waiting for activation would
        // use up the moment the test is about.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Pushed directly and not through open(), which waits for the shell to settle. The click
        // has to come as soon as the page arrives, before that calm.
        scene.scene.router().push(QStringLiteral("/post-details"), QVariant::fromValue(routePost(101)));
        QQuickItem *back = nullptr;
        // Frame by frame until the page stands within 2 px of its place.
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        // Each poll looks up the page and its button anew, since neither exists at first. Three
        // things must hold together: the button is shown, a frame has been swapped since the spy
        // was made, and the page's left edge is less than 2 px from the window's, on either side,
        // so its slide is practically over.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     QQuickItem *page = scene.page();
                                     back =
                                         page ? findShown(page, QStringLiteral("velmoraBackButton")).value(0) : nullptr;
                                     return back && frames.count() > 0 && std::abs(page->mapToScene(QPointF()).x()) < 2;
                                 }()),
                                 3000);
        // Taken right after the wait, with no mouse move sent, so the page has had no hover event
        // when the press arrives.
        const QPoint at = centreOf(back);
        if (throughX) {
            // The tool works in screen coordinates, so the point in the window is mapped to the
            // screen first. The call blocks until the tool has exited, and an exit code other than
            // 0 fails the test.
            const QPoint global = window->mapToGlobal(at);
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                       {QStringLiteral("mousemove"), QString::number(global.x()),
                                        QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")}),
                     0);
        } else {
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        }
        // The page was pushed over the main page, so going back shows as the shell's location
        // returning to /main.
        QTRY_COMPARE(scene.scene.router().shellLocation(), QStringLiteral("/main"));
    }

    // Tab walks the page's controls and each one it reaches wears its ring, drawn in the
    // window; a click on a control gives it no ring.
    void tabShowsWhereTheKeyboardIs()
    {
        TitleScene scene(*f, QSize(1280, 720));
        scene.open(101);
        scene.waitLoaded();
        QQuickWindow *window = &scene.scene.view;
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Nothing may wear a ring before the first Tab; the focused item may have no mark yet or a
        // hidden one, and both count.
        QVERIFY(!FocusMarks::ofFocused(window) || !FocusMarks::ofFocused(window)->isVisible());

        QList<QQuickItem *> reached;
        for (int step = 0; step < 8; ++step) {
            QTest::keyClick(window, Qt::Key_Tab);
            QQuickItem *focused = window->activeFocusItem();
            // Focus on the window's content item would mean that no control holds the keyboard, so
            // it counts as a failure. The message gives the number of the Tab press that led
            // there.
            QVERIFY2(focused && focused != window->contentItem(), qPrintable(QString::number(step)));
            QQuickItem *mark = FocusMarks::of(focused);
            QVERIFY2(mark, focused->metaObject()->className());
            QTRY_VERIFY2(mark->isVisible(), qPrintable(focused->objectName()));
            // One ring in the window: the one before has gone.
            QCOMPARE(findShown(window->contentItem(), QStringLiteral("focusMark")).size(), 1);
            // The first ring is also checked in the pixels of the window, because a mark can be
            // visible as an item and still be covered or clipped. The later steps rely on
            // visibility alone.
            if (step == 0) {
                QTest::qWait(50);
                QColor seen;
                QVERIFY2(FocusMarks::drawn(window, mark, &seen), qPrintable(seen.name()));
                Screenshots::save(window->grabWindow(), QStringLiteral("title_page_tab_focus"));
            }
            reached.append(focused);
        }
        // Eight Tabs reach more than one control.
        QVERIFY(QSet<QQuickItem *>(reached.begin(), reached.end()).size() > 1);

        // A click puts the keyboard in the comment field without a ring.
        QQuickItem *field = scene.item("commentField");
        // Brings the field into the window first; at 720 px height a click at its place further
        // down the page would miss the window.
        scene.scrollTo(field);
        click(window, field);
        QTRY_VERIFY(field->hasActiveFocus());
        // The field does have a mark of its own, and after a click that mark has to be hidden
        // rather than missing.
        QVERIFY(!FocusMarks::ofFocused(window)->isVisible());
    }

    // A title with 10,000 cast, countries and genres: the cast row holds the first 100 and
    // makes only the ones it shows, at most four genre tags are drawn, and the page's memory
    // rises by less than 100 MiB.
    void longListsOfATitleDrawTheirFirstEntries()
    {
        // Starts from the sample film's record and swaps the three lists, so everything else on
        // the page stays as in the other tests.
        Json record = Json::parse(fixture(QStringLiteral("post_details_movie.json")).toStdString());
        record["id"] = 101;
        Json agents = Json::array();
        Json countries = Json::array();
        Json genres = Json::array();
        for (int i = 1; i <= 10000; ++i) {
            agents.push_back(
                {{"id", 1000 + i}, {"name", "بازیگر " + std::to_string(i)}, {"avatar", ""}, {"type", "actor"}});
            countries.push_back(
                {{"id", i}, {"name", "کشور " + std::to_string(i)}, {"avatar", ""}, {"type", "country"}});
            // Even entries get genre 2 and odd ones genre 6, so the list is 10,000 long but
            // repeats two ids, 5,000 times each.
            genres.push_back(i % 2 == 0 ? 2 : 6);
        }
        record["agents"] = agents;
        record["countries"] = countries;
        record["genres_id"] = genres;
        // Takes the place of the sample film's answer. It is set before the page opens, because
        // the details are asked for once at opening, and the storage origin is put into its
        // picture addresses.
        f->api->on("GET", QStringLiteral("/post/101"),
                   FakeAnswer::result(sampleWithStorage(QByteArray::fromStdString(record.dump()), storage->origin())));
        TitleScene scene(*f);
        // Measured from here, after the shell and the large answer exist, so that the rise
        // reflects loading and showing the title.
        PeakMemory memory;
        QVERIFY(memory.valid());
        scene.open(101);
        scene.waitLoaded();
        QQuickItem *cast = scene.item("castList");
        QTRY_COMPARE(cast->property("count").toInt(), 100);
        // The controller keeps all 10,000 entries; the cut to 100 belongs to the view. Checking
        // both shows that the count above is a limit of the row and not a short answer.
        QVERIFY(scene.bloc()->state().details->agents.size() == 10000);
        // Counts the delegates that exist, hidden ones included. Fewer than 100 means that the row
        // builds them as needed and not for its whole model.
        const int made = int(findAll(cast, QStringLiteral("castItem")).size());
        QVERIFY2(made > 0 && made < 100, qPrintable(QString::number(made)));
        QVERIFY(scene.shown("heroGenreTag").size() <= 4);
        // Gives late layout and picture work time to show in the peak before it is read.
        QTest::qWait(200);
        const double risen = memory.risenMiB();
        qInfo("%d cast items made; peak resident memory rose by %.1f MiB", made, risen);
        QVERIFY2(risen < 100, qPrintable(QStringLiteral("rose by %1 MiB").arg(risen, 0, 'f', 1)));
    }

    // Loads comments past the last page. The sample has three pages, so the third call of the loop
    // finds no more and must leave both the list and the page number as they are.
    void moreCommentsPageAndEnd()
    {
        TitleScene scene(*f);
        scene.open(101);
        scene.waitLoaded();
        for (int page = 2; page <= 4; ++page) {
            // The wait after each call matters: the next page is asked for only when the load
            // before it has ended, so the three calls cannot overlap.
            QMetaObject::invokeMethod(scene.bloc(), "loadMoreComments", Q_ARG(qint64, 101));
            QTRY_VERIFY(!scene.bloc()->state().isLoadingMoreComments);
        }
        // Still 3 after the extra call. The three pages add 7, 4 and 5 cards, 16 in all, and a
        // reply adds none because it is drawn inside the card it answers.
        QCOMPARE(scene.bloc()->state().commentsPage, 3);
        QVERIFY(!scene.item("moreComments")->isVisible());
        // The page-2 reply answers a page-1 comment and shows under it.
        QCOMPARE(scene.shown("commentCard").size(), 7 + 4 + 5);
    }

    // Every state the page takes (a comments page here) leaves the cast and related rows
    // as they are: made again, their cards would load their pictures again and blink.
    void laterStatesKeepTheRows()
    {
        TitleScene scene(*f);
        scene.open(101);
        scene.waitLoaded();
        QTRY_COMPARE(scene.shown("relatedPost").size(), 2);
        QTRY_COMPARE(scene.shown("castItem").size(), 3);
        // A QPointer turns null when its item is destroyed. Plain pointers would not do here: a
        // row made again could land at the old address and pass for the same one.
        const auto guarded = [](const QList<QQuickItem *> &items) {
            QList<QPointer<QQuickItem>> list;
            for (QQuickItem *item : items)
                list << item;
            return list;
        };
        // Taken before the new state arrives, then compared afterwards in the same order, so a row
        // that was rebuilt, hidden or moved fails the test.
        const QList<QPointer<QQuickItem>> rows = guarded(scene.shown("castItem") + scene.shown("relatedPost"));
        QMetaObject::invokeMethod(scene.bloc(), "loadMoreComments", Q_ARG(qint64, 101));
        QTRY_VERIFY(!scene.bloc()->state().isLoadingMoreComments);
        QTest::qWait(50);
        for (const QPointer<QQuickItem> &row : rows)
            QVERIFY(row && row->isVisible());
        QCOMPARE(guarded(scene.shown("castItem") + scene.shown("relatedPost")), rows);
    }

    // Blank text is neither sent nor cleared. Text with spaces around it is sent trimmed, and a
    // double click sends it once.
    void composerTrimsAndClears()
    {
        TitleScene scene(*f);
        scene.open(101);
        scene.waitLoaded();
        QQuickItem *field = scene.item("commentField");
        QQuickItem *send = scene.item("commentSend");
        scene.scrollTo(field);

        // The page holds the composer's text (as typing leaves it).
        scene.page()->setProperty("commentText", QStringLiteral("   "));
        click(&scene.scene.view, send);
        // A request that must not happen cannot be waited for, so a wrong one is given 200 ms to
        // show up before the check.
        QTest::qWait(200);
        QVERIFY(f->api->requestsTo(QStringLiteral("/comment/101/add")).isEmpty());
        QCOMPARE(field->property("text").toString(), QStringLiteral("   "));

        // The first click takes the text and empties the field at once, so the second click has
        // nothing left to send. The field is compared without polling, which also shows that
        // clearing does not wait for the answer.
        scene.page()->setProperty("commentText", QStringLiteral("  سلام  "));
        click(&scene.scene.view, send);
        click(&scene.scene.view, send);
        QCOMPARE(field->property("text").toString(), QString());
        QTRY_COMPARE(f->api->requestsTo(QStringLiteral("/comment/101/add")).size(), 1);
        // The comment goes as a multipart part in UTF-8, without the two spaces on either side.
        QCOMPARE(f->api->requestsTo(QStringLiteral("/comment/101/add")).value(0).part("comment")->data,
                 QStringLiteral("سلام").toUtf8());
        // The reload puts the new comment first.
        QTRY_COMPARE(scene.bloc()->state().comments.value(0).content, QStringLiteral("سلام"));
    }

    // Persian typed into the composer reads from its right edge (shot: the composer).
    void composerTextFromTheRight()
    {
        TitleScene scene(*f, QSize(1280, 720));
        scene.open(101);
        scene.waitLoaded();
        QQuickItem *field = scene.item("commentField");
        scene.scrollTo(field);
        QTest::mouseMove(&scene.scene.view, centreOf(field) + QPoint(0, 60));
        click(&scene.scene.view, field);
        QTRY_VERIFY(field->hasActiveFocus());
        // Typed as key events, unlike in the composer test above, because the caret and the
        // binding from the field back to the page's commentText are what is tested.
        typeText(&scene.scene.view, QStringLiteral("فیلم خیلی خوبی بود"));
        QCOMPARE(scene.page()->property("commentText").toString(), QStringLiteral("فیلم خیلی خوبی بود"));
        // The caret, after the last letter, stands at the left end of the text.
        const QRectF caret = field->property("cursorRectangle").toRectF();
        // The right limit of the text area in the field's own coordinates. The text is short, so
        // when it starts at the right edge even its left end stays in the right half: with a limit
        // of 800 the caret must be past 400.
        const qreal end = field->width() - field->property("rightPadding").toReal();
        QVERIFY2(caret.x() > end / 2, qPrintable(QStringLiteral("caret at %1 of %2").arg(caret.x()).arg(end)));
        QTest::qWait(100);
        Screenshots::save(scene.scene.view.grabWindow(), QStringLiteral("post_details_composer_persian"));
    }

    // "ذخیره تصویر" from the poster's menu opens the save dialog.
    void posterMenuOpensTheSaveDialog()
    {
        TitleScene scene(*f, QSize(1440, 900));
        scene.open(101);
        scene.waitLoaded();
        QQuickItem *poster = scene.item("heroPoster");
        const QPoint at = centreOf(poster);
        // Two moves, ending on the poster, so the pointer arrives there by moving before the right
        // button is pressed.
        QTest::mouseMove(&scene.scene.view, at + QPoint(80, 40));
        QTest::mouseMove(&scene.scene.view, at);
        QTest::mouseClick(&scene.scene.view, Qt::RightButton, Qt::NoModifier, at);
        QList<QQuickItem *> rows;
        // The assignment sits inside the polled expression, so rows holds the list of the last
        // poll, the one that had the size asked for.
        QTRY_COMPARE((rows = findShown(scene.scene.view.contentItem(), QStringLiteral("darkMenuRow"))).size(), 1);
        QQuickItem *label = rows[0]->property("contentItem").value<QQuickItem *>();
        QCOMPARE(label->property("text").toString(), QStringLiteral("ذخیره تصویر"));
        // The menu hangs at the pointer, from its right edge.
        const QRectF row = rows[0]->mapRectToScene(QRectF(0, 0, rows[0]->width(), rows[0]->height()));
        // The page reads right to left, so the menu extends to the left of the pointer. With the
        // pointer at 1000,300 the row's right edge may lie from 984 to 1016 and its top from 284
        // to 316.
        QVERIFY2(std::abs(row.right() - at.x()) <= 16 && std::abs(row.top() - at.y()) <= 16,
                 qPrintable(QStringLiteral("row at %1,%2 for the pointer at %3,%4")
                                .arg(row.right())
                                .arg(row.top())
                                .arg(at.x())
                                .arg(at.y())));
        click(&scene.scene.view, rows[0]);
        QQuickItem *dialog = nullptr;
        QTRY_VERIFY((dialog = openFileDialogItem(&scene.scene.view)));
        // Leaves the dialog without saving; the test below covers the save itself.
        QTest::keyClick(&scene.scene.view, Qt::Key_Escape);
        QTRY_VERIFY(!openFileDialogItem(&scene.scene.view));
    }

    // The save dialog opens in the Pictures folder, or in the home folder when the user has
    // none, making nothing; saved as offered, the file chosen is in the folder it showed.
    void posterSaveWritesWhereTheDialogOpens_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("a Pictures folder") << true;
        QTest::newRow("no Pictures folder") << false;
    }
    void posterSaveWritesWhereTheDialogOpens()
    {
        QFETCH(bool, pictures);
        const QString picturesFolder = QDir::home().filePath(QStringLiteral("Pictures"));
        // Removes the Pictures folder of the current home with all its contents, so that both rows
        // start from a known state. The tests must therefore run with a home folder of their own,
        // never with a user's real one.
        QDir(picturesFolder).removeRecursively();
        if (pictures)
            QVERIFY(QDir().mkpath(picturesFolder));
        // The folder the dialog should open in. Where there is no Pictures folder the home folder
        // takes its place, and the last check makes sure that none was created on the way.
        const QString folder = pictures ? picturesFolder : QDir::homePath();
        TitleScene scene(*f, QSize(1280, 720));
        scene.open(101);
        scene.waitLoaded();
        QQuickItem *poster = scene.item("heroPoster");
        const QPoint at = centreOf(poster);
        QTest::mouseMove(&scene.scene.view, at + QPoint(80, 40));
        QTest::mouseMove(&scene.scene.view, at);
        QTest::mouseClick(&scene.scene.view, Qt::RightButton, Qt::NoModifier, at);
        QList<QQuickItem *> rows;
        QTRY_COMPARE((rows = findShown(scene.scene.view.contentItem(), QStringLiteral("darkMenuRow"))).size(), 1);
        click(&scene.scene.view, rows[0]);
        QQuickItem *dialog = nullptr;
        // Waits for opened as well as for the item, because the item is already there while the
        // dialog is still coming in. The properties read below belong to the dialog object, which
        // is the parent of that item.
        QTRY_VERIFY((dialog = openFileDialogItem(&scene.scene.view)) && dialog->parent()->property("opened").toBool());
        QCOMPARE(fileDialogFolder(dialog), folder);
        const QString offered = dialog->parent()->property("selectedFile").toUrl().toLocalFile();
        QCOMPARE(QFileInfo(offered).absolutePath(), folder);
        QTest::qWait(200);
        Screenshots::save(scene.scene.view.grabWindow(),
                          pictures ? QStringLiteral("poster_save_dialog") : QStringLiteral("poster_save_dialog_home"));
        // The dialog's buttons are found by their text, and initTestCase has installed Qt's
        // Persian texts, so the label is looked up through its English source and not written out
        // here.
        QQuickItem *save = fileDialogControl(dialog, qtButtonText("Save"));
        if (!save) // Qt names the button of a save "Open"
            save = fileDialogControl(dialog, qtButtonText("Open"));
        QVERIFY(save);
        QObject *saveDialog = scene.page()->findChild<QObject *>(QStringLiteral("posterSaveDialog"));
        QVERIFY(saveDialog);
        // Set up before the click, so the signal cannot be missed. The dialog is known here just
        // as a QObject, hence the signal given by name.
        QSignalSpy accepted(saveDialog, SIGNAL(accepted()));
        click(&scene.scene.view, save);
        QTRY_VERIFY(!openFileDialogItem(&scene.scene.view));
        QTRY_COMPARE(accepted.count(), 1);
        // Accepting must keep the very file that was offered, in the folder the dialog showed.
        QCOMPARE(saveDialog->property("selectedFile").toUrl().toLocalFile(), offered);
        QCOMPARE(QFileInfo::exists(picturesFolder), pictures);
    }

    // The report form's topics: the open list names every department (shot: the list), the
    // field shows the one picked and that one is sent.
    void reportTopicsShowAndSendTheChosenOne()
    {
        // The report form takes its departments from the app repository, so the fixture's own is
        // moved into the shell's registry. From here on f->app is empty for this test; init makes
        // a new fixture for the next one.
        TitleScene scene(*f, QSize(1280, 720),
                         [this](Locator &registry) { registry.appRepository = std::move(f->app); });
        scene.open(101);
        scene.waitLoaded();
        click(&scene.scene.view, scene.item("posterReportButton"));
        QQuickItem *overlay = scene.scene.view.contentItem();
        QQuickItem *topic = nullptr;
        QTRY_VERIFY((topic = findShown(overlay, QStringLiteral("reportTopic")).value(0)));
        // Before a choice the field shows an example as its hint. The same text item is read again
        // below, when it must show the picked topic.
        QQuickItem *shownText = find(topic, QStringLiteral("formPickerText"));
        QCOMPARE(shownText->property("text").toString(), QStringLiteral("مثال: عدم لود زیرنویس سریال"));
        click(&scene.scene.view, topic);
        QList<QQuickItem *> rows;
        // The rows are polled into the variable until all four departments are listed; their names
        // and order are compared next.
        QTRY_COMPARE((rows = findShown(overlay, QStringLiteral("formPickerRow"))).size(), 4);
        QStringList names;
        for (QQuickItem *row : rows)
            names << row->property("contentItem").value<QQuickItem *>()->property("text").toString();
        QCOMPARE(names, (QStringList{QStringLiteral("مشکل پخش"), QStringLiteral("زیرنویس نادرست"),
                                     QStringLiteral("کیفیت پایین"), QStringLiteral("سایر موارد")}));
        // Rests the pointer on the second row for the picture, the one picked right after.
        QTest::mouseMove(&scene.scene.view, centreOf(rows[1]));
        QTest::qWait(100);
        Screenshots::save(scene.scene.view.grabWindow(), QStringLiteral("post_details_report_topics_open"));
        click(&scene.scene.view, rows[1]);
        QTRY_COMPARE(shownText->property("text").toString(), QStringLiteral("زیرنویس نادرست"));

        QQuickItem *text = findShown(overlay, QStringLiteral("reportText")).value(0);
        click(&scene.scene.view, text);
        typeText(&scene.scene.view, QStringLiteral("زیرنویس جا به جاست"));
        click(&scene.scene.view, findShown(overlay, QStringLiteral("reportSend")).value(0));
        QTRY_COMPARE(f->api->requestsTo(QStringLiteral("/report/create")).size(), 1);
        // The form sends "2" for the second topic, not the name that the field shows.
        QCOMPARE(f->api->requestsTo(QStringLiteral("/report/create")).value(0).part("department")->data,
                 QByteArray("2"));
    }

    // A refused comment shows its message and the text comes back into the empty field.
    void aRefusedCommentComesBack()
    {
        // Requests without an answer of their own are refused: HTTP 200 with status false and a
        // message, so the refusal can be read from the body alone. The details and the comments
        // get their own answers below, otherwise the page would not load at all.
        f->api->setFallback([](const FakeRequest &) {
            return FakeAnswer::json(200, QByteArray(R"({"status":false,"message":"ابتدا وارد شوید"})"));
        });
        f->api->on("GET", QStringLiteral("/post/101"),
                   FakeAnswer::result(
                       sampleWithStorage(fixture(QStringLiteral("post_details_movie.json")), storage->origin())));
        // An empty list for the comments, so the page shows its "no comments" message and the
        // composer is tested without cards around it.
        f->api->on("GET", QStringLiteral("/post/101/comments"), FakeAnswer::result("[]"));
        TitleScene scene(*f);
        scene.open(101);
        scene.waitLoaded();
        QVERIFY(scene.item("noComments")->isVisible());
        QQuickItem *field = scene.item("commentField");
        scene.page()->setProperty("commentText", QStringLiteral("نظر من"));
        // Raises the field's accepted signal, as Enter does in a text field, so this covers the
        // keyboard's way of sending; the send button is covered by the composer test.
        QMetaObject::invokeMethod(field, "accepted");
        // Two states in a row: the field is empty right after sending, before any answer, and the
        // text returns once the refusal is in. Polling the first check could miss the empty
        // moment.
        QCOMPARE(field->property("text").toString(), QString());
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("نظر من"));
        QTRY_VERIFY(scene.snackbars().contains(QStringLiteral("ابتدا وارد شوید")));
    }

    // A revealed spoiler stays revealed when the next state arrives.
    void revealedSpoilerStaysOpen()
    {
        TitleScene scene(*f);
        scene.open(101);
        scene.waitLoaded();
        QList<QQuickItem *> masks = scene.shown("spoilerMask");
        QVERIFY(!masks.isEmpty());
        // The count is taken before the click, so the checks do not depend on how many spoilers
        // the sample holds.
        const int masked = masks.size();
        scene.scrollTo(masks.first());
        click(&scene.scene.view, masks.first());
        QTRY_COMPARE(scene.shown("spoilerMask").size(), masked - 1);
        QMetaObject::invokeMethod(scene.bloc(), "loadMoreComments", Q_ARG(qint64, 101));
        QTRY_VERIFY(!scene.bloc()->state().isLoadingMoreComments);
        // One mask was opened and page 2 brings one, so the number ends where it began. With 2
        // masks at first that is 2 again; had the new state covered the opened one, it would be 3.
        QCOMPARE(scene.shown("spoilerMask").size(), masked - 1 + 1); // page 2 brings one more spoiler
    }

    // Adding to the watchlist without being signed in shows a message that asks the user to sign
    // in, and no request leaves for the service.
    void signedOutActionsExplain()
    {
        TitleScene scene(*f);
        scene.open(101);
        scene.waitLoaded();
        click(&scene.scene.view, scene.item("watchlistButton"));
        QTRY_VERIFY(scene.snackbars().contains(QStringLiteral(
            "برای افزودن به علاقه‌مندی‌ها ابتدا وارد حساب کاربری شوید")));
        QVERIFY(f->api->requestsTo(QStringLiteral("/watchlist/101/add")).isEmpty());
    }

    // "وضعیت تماشا" opens its dialog centred over the window from a real click, the click
    // does not fall through to the page beneath, and Escape closes it.
    void watchStatusDialogOpensCentred_data() { windowSizes(); }
    void watchStatusDialogOpensCentred()
    {
        QFETCH(QSize, size);
        TempDb::setIsLoggedIn(true);
        // The sign-in flag is shared by all tests, and a failed check returns from the test at
        // once; the guard sets the flag back on that path too.
        const auto signOut = qScopeGuard([] { TempDb::setIsLoggedIn(false); });
        TitleScene scene(*f, size);
        scene.open(101);
        scene.waitLoaded();
        QQuickItem *button = scene.item("watchStatusButton");
        QVERIFY(button && button->isVisible());
        const QPoint at = centreOf(button);
        // Brings the pointer in over five moves, from 120,48 px away through 90,36 and so on to
        // the button's centre, so the press follows a real approach.
        for (int step = 4; step >= 0; --step)
            QTest::mouseMove(&scene.scene.view, at + QPoint(step * 30, step * 12));
        QTest::mouseClick(&scene.scene.view, Qt::LeftButton, Qt::NoModifier, at);

        QObject *dialog = scene.page()->findChild<QObject *>(QStringLiteral("watchStatusDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QQuickItem *surface = dialog->property("background").value<QQuickItem *>();
        QVERIFY(surface);
        // The dialog's background gives its true area on screen, in window coordinates. The 1 px
        // allowed below covers rounding to whole pixels.
        const QRectF shown = surface->mapRectToScene(QRectF(0, 0, surface->width(), surface->height()));
        const QPointF middle(size.width() / 2.0, size.height() / 2.0);
        QVERIFY2(std::abs(shown.center().x() - middle.x()) <= 1 && std::abs(shown.center().y() - middle.y()) <= 1,
                 qPrintable(QStringLiteral("dialog centred at %1,%2 in %3x%4")
                                .arg(shown.center().x())
                                .arg(shown.center().y())
                                .arg(size.width())
                                .arg(size.height())));
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(size)).contains(shown));
        // The same limit holds for both window sizes, so the dialog does not grow with the window.
        QVERIFY(shown.width() <= 441);
        QTest::qWait(300);
        // Checked again after 300 ms: if the opening click also counted as one outside the dialog,
        // the dialog would have closed by now.
        QVERIFY(dialog->property("opened").toBool());
        Screenshots::save(scene.scene.view.grabWindow(),
                          QStringLiteral("post_details_watch_status_%1x%2").arg(size.width()).arg(size.height()));

        QTest::keyClick(&scene.scene.view, Qt::Key_Escape);
        // Waits for visible and not for opened, because opened turns false as soon as closing
        // begins, while visible stays true until the dialog is gone.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(scene.page()->isVisible());
    }

    // The name column becomes the file name of the screenshots, so it must differ from row to row;
    // the test adds "_comments" for a second picture. Title 101 is the film and 202 the series.
    void look_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("film") << qint64(101) << "post_details_film" << QSize(1440, 1000);
        QTest::newRow("series") << qint64(202) << "post_details_series" << QSize(1440, 1000);
        QTest::newRow("film narrow") << qint64(101) << "post_details_film_820" << QSize(820, 560);
        QTest::newRow("film wide") << qint64(101) << "post_details_film_1920" << QSize(1920, 1080);
        QTest::newRow("series at 640") << qint64(202) << "post_details_series_640" << QSize(640, 720);
    }
    void look()
    {
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        TitleScene scene(*f, size);
        scene.open(id);
        scene.waitLoaded();
        // Status 1 is Ready for a QML Image, so the background picture has been loaded from the
        // storage service before the window is grabbed.
        QTRY_COMPARE(scene.item("heroBackground")->property("status").toInt(), 1);
        QTest::qWait(600);
        Screenshots::save(scene.scene.view.grabWindow(), name);
        // Nothing of the hero runs off the window's sides.
        for (const char *part : {"heroTitle", "heroMetaRow", "rateText", "summaryText", "heroLikeRow",
                                 "watchlistButton", "shareButton", "heroPoster"}) {
            QQuickItem *item = scene.item(part);
            QVERIFY2(item, part);
            // The part's box in window coordinates. Only left and right are checked below, since
            // the page scrolls vertically and may well be taller than the window.
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(box.left() >= 0 && box.right() <= size.width(), part);
        }
        scene.scrollTo(scene.item("commentsSection"));
        QTest::qWait(400);
        Screenshots::save(scene.scene.view.grabWindow(), name + QStringLiteral("_comments"));
        // The same button that is hidden for a film must show for the series.
        QCOMPARE(scene.item("episodesButton")->isVisible(), id == 202);
    }

    // The picker and the download box over a film and a series; a film choice opens the
    // player with that file.
    void choosers()
    {
        // Signed in first, since otherwise choosing a file would bring up the access gate instead
        // of the player.
        signInSampleUser();
        TitleScene scene(*f, QSize(1440, 1000));
        scene.open(101);
        scene.waitLoaded();
        QQuickItem *overlay = scene.scene.view.contentItem();
        click(&scene.scene.view, scene.item("playButton"));
        QTRY_VERIFY(!findShown(overlay, QStringLiteral("postOnlinePlayOverlay")).isEmpty()
                    || find(overlay, QStringLiteral("chooserHeading")));
        QTRY_VERIFY(!findShown(overlay, QStringLiteral("versionCard")).isEmpty());
        QCOMPARE(find(overlay, QStringLiteral("chooserHeading"))->property("text").toString(),
                 QStringLiteral("پخش آنلاین"));
        click(&scene.scene.view, findShown(overlay, QStringLiteral("versionCard")).first());
        QTRY_VERIFY(!findShown(overlay, QStringLiteral("playFileButton")).isEmpty());
        QTest::qWait(400);
        Screenshots::save(scene.scene.view.grabWindow(), QStringLiteral("chooser_play_film"));
        // The sheet slides in: click once it has settled, even on a loaded machine.
        QTest::qWait(800);
        // The player covers the title page at once: its controller is read from here.
        PostDetailsBloc *bloc = scene.bloc();
        click(&scene.scene.view, findShown(overlay, QStringLiteral("playFileButton")).first());
        // Has a longer limit than the other waits, because opening the player is the heaviest step
        // here.
        QTRY_COMPARE_WITH_TIMEOUT(scene.scene.router().location(), QStringLiteral("/player"), 15000);
        // The optimistic record offers continue-watching at once.
        QVERIFY(bloc->state().continueWatchData);
        // No record was saved for the film in this test, so this one was made when play was
        // chosen; its time is still 1 and not a position that the player reported.
        QCOMPARE(bloc->state().continueWatchData->time, 1);
        scene.scene.router().pop();
        QTRY_VERIFY(scene.page());
        QTest::qWait(600);

        // Choosing a file must have closed the picker. Waiting for that also keeps the download
        // box's cards, looked up next, from being mixed up with the picker's.
        QTRY_VERIFY(findShown(overlay, QStringLiteral("chooserHeading")).isEmpty());
        click(&scene.scene.view, scene.item("downloadButton"));
        QTRY_VERIFY(!findShown(overlay, QStringLiteral("versionCard")).isEmpty());
        QCOMPARE(findShown(overlay, QStringLiteral("chooserHeading")).first()->property("text").toString(),
                 QStringLiteral("باکس دانلود"));
        click(&scene.scene.view, findShown(overlay, QStringLiteral("versionCard")).first());
        QTRY_VERIFY(!findShown(overlay, QStringLiteral("downloadFileButton")).isEmpty());
        QTest::qWait(400);
        Screenshots::save(scene.scene.view.grabWindow(), QStringLiteral("chooser_download_film"));
        click(&scene.scene.view, findShown(overlay, QStringLiteral("downloadFileButton")).first());
        QTRY_VERIFY(!findShown(overlay, QStringLiteral("downloadOrCopyDownload")).isEmpty());
        QTest::qWait(300);
        Screenshots::save(scene.scene.view.grabWindow(), QStringLiteral("download_or_copy"));
        // A tap outside dismisses it, and nothing is queued or copied.
        clickAt(&scene.scene.view, overlay, QPointF(8, 8));
        QTRY_VERIFY(findShown(overlay, QStringLiteral("downloadOrCopyDownload")).isEmpty());
    }

    // The download-or-copy question over the film's download box: the box stays in sight,
    // blurred and veiled like the page, in the strips beside the dialog.
    void downloadBoxStaysUnderTheQuestion_data() { windowSizes(); }
    // Compares colours: the strip of the box beside the dialog must look like the box seen through
    // the veil, not like the bare page through it. Three grabs feed this: the page alone, the page
    // with the box, and both under the question.
    void downloadBoxStaysUnderTheQuestion()
    {
        QFETCH(QSize, size);
        signInSampleUser();
        TitleScene scene(*f, size);
        scene.open(101);
        scene.waitLoaded();
        QTRY_COMPARE(scene.item("heroBackground")->property("status").toInt(), 1);
        QTest::qWait(400);
        QQuickWindow *view = &scene.scene.view;
        // Must be taken before the box opens; it is the picture that the strip would resemble if
        // the box had vanished.
        const QImage page = view->grabWindow();
        click(view, scene.item("downloadButton"));
        QQuickItem *card = scene.waitShown("versionCard");
        QVERIFY(card);
        QTest::qWait(500);
        // Clicks near the card's top edge, where the heading is, rather than at its centre.
        clickAt(view, card, QPointF(card->width() / 2, 20));
        QQuickItem *file = scene.waitShown("downloadFileButton");
        QVERIFY(file);
        QTest::qWait(600);
        QQuickItem *sheet = scene.waitShown("chooserHeading");
        // Climbs from the heading until the item's grandparent is the window's content item. That
        // ancestor is the whole sheet in its overlay, whose edges are needed below; stopping at
        // the heading's own parent could give just one row of it.
        while (sheet && sheet->parentItem() && sheet->parentItem() != view->contentItem()
               && sheet->parentItem()->parentItem() != view->contentItem())
            sheet = sheet->parentItem();
        QVERIFY(sheet);
        const QImage box = view->grabWindow();
        QTest::mouseMove(view, centreOf(file) + QPoint(30, 20));
        click(view, file);
        QQuickItem *question = scene.waitShown("downloadOrCopyDownload");
        QVERIFY(question);
        QTest::qWait(500);
        const QImage shot = view->grabWindow();
        Screenshots::save(shot, QStringLiteral("download_or_copy_over_box_%1").arg(size.width()));

        // A block of the box beside the dialog: seen through the veil it is the box veiled,
        // not the page veiled.
        const QRectF sheetBox = sheet->mapRectToScene(QRectF(0, 0, sheet->width(), sheet->height()));
        QQuickItem *dialogCard = scene.waitShown("downloadOrCopyCard");
        QVERIFY(dialogCard);
        const QRectF dialogBox = dialogCard->mapRectToScene(QRectF(0, 0, dialogCard->width(), dialogCard->height()));
        // The strip must be wide enough to measure. The block below leaves 30 px free on both
        // sides, so a gap of more than 100 px leaves at least about 40 px to sample.
        QVERIFY(dialogBox.left() - sheetBox.left() > 100);
        // Lies between the sheet's left edge and the dialog's, away from borders and rounded
        // corners. With the sheet at 200 and the dialog at 420, it runs from x 230 to 390.
        const QRect block(QPoint(int(sheetBox.left()) + 30, int(sheetBox.top()) + 30),
                          QPoint(int(dialogBox.left()) - 30, int(sheetBox.bottom()) - 30));
        // Samples every second pixel in both directions. The block is in window units while a grab
        // is in device pixels, so each point is multiplied by the image's pixel ratio. Means are
        // compared and not single pixels, because the blur moves detail around but hardly changes
        // the average.
        const auto mean = [&block](const QImage &image) {
            double r = 0, g = 0, b = 0;
            const qreal dpr = image.devicePixelRatio();
            for (int y = block.top(); y <= block.bottom(); y += 2)
                for (int x = block.left(); x <= block.right(); x += 2) {
                    const QColor c = image.pixelColor(QPointF(x * dpr, y * dpr).toPoint());
                    r += c.red();
                    g += c.green();
                    b += c.blue();
                }
            const double n = ((block.height() + 2) / 2) * ((block.width() + 2) / 2);
            return std::array<double, 3>{r / n, g / n, b / n};
        };
        // The alpha is BF, 191 of 255 or about 0.75, over the dark colour 19, 19, 33. It has to
        // match the veil the dialog draws, or the expected values below are off.
        const QColor veil = QColor::fromRgba(0xBF131321);
        // Ordinary blending of the veil over a colour, channel by channel: a red of 200 becomes
        // 0.749 * 19 + 0.251 * 200, about 64.
        const auto veiled = [&veil](std::array<double, 3> c) {
            const double a = veil.alphaF();
            return std::array<double, 3>{a * veil.red() + (1 - a) * c[0], a * veil.green() + (1 - a) * c[1],
                                         a * veil.blue() + (1 - a) * c[2]};
        };
        // The largest difference of the three channels, so a shift in one colour is not averaged
        // away by the other two.
        const auto distance = [](std::array<double, 3> a, std::array<double, 3> b) {
            return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
        };
        const std::array<double, 3> seen = mean(shot);
        const std::array<double, 3> boxVeiled = veiled(mean(box));
        const std::array<double, 3> pageVeiled = veiled(mean(page));
        const QString figures = QStringLiteral("seen %1,%2,%3 box %4,%5,%6 page %7,%8,%9")
                                    .arg(seen[0])
                                    .arg(seen[1])
                                    .arg(seen[2])
                                    .arg(boxVeiled[0])
                                    .arg(boxVeiled[1])
                                    .arg(boxVeiled[2])
                                    .arg(pageVeiled[0])
                                    .arg(pageVeiled[1])
                                    .arg(pageVeiled[2]);
        QVERIFY2(distance(seen, boxVeiled) <= 3, qPrintable(figures));
        // Being close to the veiled box is not enough if page and box look alike, so the strip
        // must also be nearer to the box than to the page.
        QVERIFY2(distance(seen, boxVeiled) < distance(seen, pageVeiled), qPrintable(figures));

        // Dismissed, the box is as it was.
        clickAt(view, view->contentItem(), QPointF(8, 8));
        QTRY_VERIFY(findShown(view->contentItem(), QStringLiteral("downloadOrCopyDownload")).isEmpty());
        QVERIFY(scene.sheetShown());
    }

    // Every way into the access gate with every answer. Signing in and buying leave for their
    // page with the sheet closed; cancelling or tapping outside leaves the page and its sheet
    // as they were, with nothing copied, queued or played.
    void gateAnswers_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("answer");
        // Eight entries times four answers give 32 rows, named like "boxFile/signIn", so a failure
        // names its path directly.
        for (const char *entry :
             {"boxFile", "boxCopy", "boxEpisode", "boxEpisodeCopy", "boxAll", "boxCopyAll", "picker", "continue"})
            for (const char *answer : {"signIn", "buy", "cancel", "dismiss"})
                QTest::newRow(qPrintable(QString::fromLatin1(entry) + QLatin1Char('/') + QLatin1String(answer)))
                    << QString::fromLatin1(entry) << QString::fromLatin1(answer);
    }
    void gateAnswers()
    {
        QFETCH(QString, entry);
        QFETCH(QString, answer);
        // Sign-in is offered to a signed-out user, the subscription to one without it.
        const bool signedIn = answer == QLatin1String("buy") || answer == QLatin1String("dismiss");
        // Signed in but with an empty subscription, the user is asked to subscribe. Since "cancel"
        // runs signed out and "dismiss" signed in, leaving the gate is tested with both of its
        // messages.
        if (signedIn) {
            signInSampleUser();
            TempDb::setVipInfo(VipInfo{});
        }
        // Episodes and whole seasons exist only for the series, so those entries open title 202.
        // "boxCopyAll" is compared by itself because its name does not begin with "boxAll".
        const bool series = entry.startsWith(QLatin1String("boxEpisode")) || entry.startsWith(QLatin1String("boxAll"))
                            || entry == QLatin1String("boxCopyAll");
        if (entry == QLatin1String("continue")) {
            saveFilmRecord();
        }
        // Declared before the scene so that it is destroyed after it: the download manager in the
        // scene's registry works on this engine and notifier through plain pointers.
        Downloads d;
        TitleScene scene(*f, QSize(1280, 720), [&](Locator &registry) {
            registry.downloadManagerBloc =
                std::make_unique<DownloadManagerBloc>(DownloadManagerCalls::over(d.engine.get()), nullptr, &d.notifier);
            registry.downloadManagerBloc->start();
        });
        scene.open(series ? 202 : 101);
        scene.waitLoaded();
        // A known text on the clipboard, so that the check at the end can tell when something was
        // copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QQuickWindow *view = &scene.scene.view;
        // The sheet slides in: each click waits until it has settled.
        const auto press = [&](const char *name) {
            // The result goes back to the caller, which verifies it, so a failure is reported at
            // the step that was missing its button.
            QQuickItem *target = scene.waitShown(name);
            if (target) {
                QTest::qWait(500);
                click(view, target);
            }
            return target != nullptr;
        };
        // Like press, but clicks 20 px below the card's top to open it, as a card's centre need
        // not be its heading.
        const auto openCard = [&](const char *name) {
            QQuickItem *card = scene.waitShown(name);
            if (card) {
                QTest::qWait(500);
                clickAt(view, card, QPointF(card->width() / 2, 20));
            }
            return card != nullptr;
        };
        // The gate's message names the action it was asked for; each way in sets the label that
        // the message must contain.
        QString label = QStringLiteral("دانلود");
        if (entry == QLatin1String("picker")) {
            label = QStringLiteral("پخش آنلاین");
            QVERIFY(press("playButton"));
            QVERIFY(openCard("versionCard"));
            QVERIFY(press("playFileButton"));
        } else if (entry == QLatin1String("continue")) {
            label = QStringLiteral("ادامه تماشا");
            // Waits until the saved record has been read. Pressed earlier, the button would still
            // offer plain online play and open the picker, not the gate.
            QTRY_COMPARE(scene.item("playButton")->property("label").toString(), QStringLiteral("ادامه تماشا"));
            QVERIFY(press("playButton"));
        } else {
            QVERIFY(press("downloadButton"));
            // The series box has one more level: the season card must be opened before its version
            // cards appear.
            if (series)
                QVERIFY(openCard("seasonCard"));
            QVERIFY(openCard("versionCard"));
            if (entry == QLatin1String("boxFile") || entry == QLatin1String("boxCopy")) {
                QVERIFY(press("downloadFileButton"));
                QVERIFY(press(entry == QLatin1String("boxFile") ? "downloadOrCopyDownload" : "downloadOrCopyCopy"));
            } else {
                // Maps the entry to its button; "boxCopyAll" is what remains at the end of the
                // chain.
                const char *button = entry == QLatin1String("boxEpisode")       ? "episodeDownloadButton"
                                     : entry == QLatin1String("boxEpisodeCopy") ? "episodeCopyButton"
                                     : entry == QLatin1String("boxAll")         ? "downloadAllButton"
                                                                                : "copyAllButton";
                QVERIFY(press(button));
                // Several qualities hold it: the first of the menu.
                if (scene.waitShown("darkMenuRow", 800))
                    QVERIFY(press("darkMenuRow"));
            }
        }

        QQuickItem *message = scene.waitShown("confirmDialogMessage");
        QVERIFY(message);
        QVERIFY2(message->property("text").toString().contains(label),
                 qPrintable(message->property("text").toString()));
        // Ties the message to the user's state: it mentions the subscription for the signed-in
        // user and must not do so for the signed-out one.
        QCOMPARE(message->property("text").toString().contains(QStringLiteral("اشتراک")), signedIn);
        // Continue-watching starts from the page itself, so it is the one entry with no sheet
        // under the gate, and none may appear afterwards either.
        const bool sheet = entry != QLatin1String("continue");
        QCOMPARE(scene.sheetShown(), sheet);
        if (answer == QLatin1String("signIn") || answer == QLatin1String("buy")) {
            QVERIFY(press("confirmDialogConfirm"));
            QTRY_COMPARE(scene.scene.router().location(),
                         answer == QLatin1String("buy") ? QStringLiteral("/subscription") : QStringLiteral("/auth"));
            QTRY_VERIFY(!scene.sheetShown());
        } else {
            if (answer == QLatin1String("cancel"))
                QVERIFY(press("confirmDialogCancel"));
            else
                clickAt(view, view->contentItem(), QPointF(8, 8));
            QTRY_VERIFY(findShown(view->contentItem(), QStringLiteral("confirmDialogMessage")).isEmpty());
            // Leaves time for a wrong step, such as a late change of page or a closing sheet, to
            // show before the state is compared.
            QTest::qWait(400);
            QCOMPARE(scene.scene.router().location(), QStringLiteral("/post-details"));
            QCOMPARE(scene.sheetShown(), sheet);
        }
        QTest::qWait(200);
        // Holds for all four answers: the gate never carries out the action itself, not even when
        // the user goes on to sign in or to buy.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(scene.scene.registry.downloadManagerBloc->state().tasks.isEmpty());
        QVERIFY(!scene.snackbars().contains(QStringLiteral("لینک کپی شد")));
    }

    // Two replies under one card: 16 px below the counts, then each reply followed by 12 px.
    void repliesStandTwelveApart_data() { windowSizes(); }
    void repliesStandTwelveApart()
    {
        QFETCH(QSize, size);
        // One top-level comment, with parent "0", and two replies that name it as their parent.
        // They make a single card with both replies inside, so all the gaps can be measured in one
        // place.
        f->api->on("GET", QStringLiteral("/post/101/comments"), FakeAnswer::result(QByteArray(R"([
            {"id":"30","content":"نظر اول","author":"نگار","avatar":"","hasSpoil":false,"parent_id":"0",
             "like_info":{"likes":2,"dislikes":0},"converted_created_at":"۲ روز پیش"},
            {"id":"31","content":"پاسخ اول","author":"امیر","avatar":"","hasSpoil":false,"parent_id":"30",
             "converted_created_at":"۱ روز پیش"},
            {"id":"32","content":"پاسخ دوم","author":"لیلا","avatar":"","hasSpoil":false,"parent_id":"30",
             "converted_created_at":"۳ ساعت پیش"}])")));
        TitleScene scene(*f, size);
        scene.open(101);
        scene.waitLoaded();
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = scene.shown("commentCard").value(0)));
        // The page's scroll bar dragged down until the card's end is in the window.
        QQuickItem *scroller = scene.item("postDetailsScroll");
        QQuickItem *bar = nullptr;
        // The bar is found by its class name, since it is a child of the scroller without an
        // object name to look for here. QML may add a suffix to the type's name, so contains is
        // used.
        for (QQuickItem *child : scroller->childItems())
            if (QByteArray(child->metaObject()->className()).contains("ScrollBar"))
                bar = child;
        QVERIFY(bar);
        // How far the content has to move for the card's end to stand 40 px above the window's
        // bottom. In a window 720 high, a card ending at 1480 needs 1480 - 680 = 800 px.
        const qreal wanted = card->mapToItem(scroller, QPointF(0, card->height())).y() - (size.height() - 40);
        // Turns content pixels into handle pixels: with a bar of 700 and a content height of 2800,
        // those 800 px are 200 px along the bar.
        const qreal along = wanted * bar->height() / scroller->property("contentHeight").toReal();
        // The centre of the handle. Position and size are fractions of the bar, so a position of 0
        // and a size of 0.25 put it at 0.125 * 700 = 87.5 px.
        const qreal handle = (bar->property("position").toReal() + bar->property("size").toReal() / 2) * bar->height();
        const QPoint grip = bar->mapToScene(QPointF(bar->width() / 2, handle)).toPoint();
        QTest::mouseMove(&scene.scene.view, grip + QPoint(-30, 0));
        QTest::mouseMove(&scene.scene.view, grip);
        QTest::mousePress(&scene.scene.view, Qt::LeftButton, Qt::NoModifier, grip);
        // Drags in ten small moves, as a hand would, since a single jump could be taken for
        // something other than a drag.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&scene.scene.view, grip + QPoint(0, int(along * step / 10)));
        QTest::mouseRelease(&scene.scene.view, Qt::LeftButton, Qt::NoModifier, grip + QPoint(0, int(along)));
        QTest::qWait(400);
        // Item positions are final only after the layout's polish pass; measured earlier, the gaps
        // could be those of an unfinished layout.
        QQuickTest::qWaitForPolish(&scene.scene.view);
        const QList<QQuickItem *> replies = findShown(card, QStringLiteral("commentReply"));
        QCOMPARE(replies.size(), 2);
        const auto top = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).y(); };
        const auto bottom = [](QQuickItem *item) { return item->mapToScene(QPointF(0, item->height())).y(); };
        QQuickItem *actions = find(card, QStringLiteral("commentActions"));
        // Measured from the bottom of the counts row, in scene coordinates, so the result does not
        // depend on where the page was scrolled to.
        QCOMPARE(top(replies[0]) - bottom(actions), 16.0);
        QCOMPARE(top(replies[1]) - bottom(replies[0]), 12.0);
        // The last reply is followed by its 12 px and the card's own 16.
        QCOMPARE(bottom(card) - bottom(replies[1]), 12.0 + 16.0);
        Screenshots::save(scene.scene.view.grabWindow(),
                          QStringLiteral("post_details_replies_%1x%2").arg(size.width()).arg(size.height()));
    }

    // The counts row stands right to left from the card's right edge (likes, dislikes, and
    // the reply count at the far end) also when the comments come while the lower sections
    // are still being built a little at a time, as on a cold first opening.
    void countsRowStandsRightWhileTheSectionsBuildSlowly()
    {
        // A home section with the film as its one poster, so that the page can be opened by a
        // click as a user would. It is set before the shell is built and cleared by the guard,
        // because the sections are shared by all tests.
        ListSection row;
        row.name = QStringLiteral("ژانر درام");
        row.taxonomy = QStringLiteral("genres");
        row.taxonomyId = QStringLiteral("12");
        row.posts.append(routePost(101));
        TempDb::setHomeSections({row});
        const auto clearHome = qScopeGuard([] { TempDb::setHomeSections({}); });
        TitleScene scene(*f, QSize(1280, 720));
        SlowIncubation slow(1);
        // Replaces the engine's usual controller, so asynchronous parts of the page are built in
        // the slow steps of this one. It must be in place before the page is opened.
        scene.scene.view.engine()->setIncubationController(&slow);
        // Opened from its poster on the home page.
        QQuickItem *poster = nullptr;
        QTRY_VERIFY((poster = findShown(scene.scene.root(), QStringLiteral("poster")).value(0)));
        QTest::mouseMove(&scene.scene.view, centreOf(poster) + QPoint(40, 40));
        QTest::mouseMove(&scene.scene.view, centreOf(poster));
        click(&scene.scene.view, poster);
        QTRY_VERIFY(scene.page());
        scene.waitLoaded();
        // The comments arrive long before the slow building ends; only at a count of 0 does every
        // card have its final shape, hence the limit of 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(slow.incubatingObjectCount() == 0, 30000);
        QTest::qWait(100);
        QQuickTest::qWaitForPolish(&scene.scene.view);
        const QList<QQuickItem *> cards = scene.shown("commentCard");
        QCOMPARE(cards.size(), 7);
        for (QQuickItem *card : cards) {
            QQuickItem *actions = find(card, QStringLiteral("commentActions"));
            // The chips come as likes, then dislikes, and the positions below rely on that order.
            const QList<QQuickItem *> chips = findShown(actions, QStringLiteral("voteChip"));
            QCOMPARE(chips.size(), 2);
            const auto left = [actions](QQuickItem *item) { return item->mapToItem(actions, QPointF(0, 0)).x(); };
            // Guards the comparisons that follow: in a row collapsed to a small width the edges
            // could agree by accident.
            QVERIFY(actions->width() > 300);
            // Positions are taken inside the row. With a row of 400 and a likes chip of 60, the
            // chip starts at 340 and ends at the row's edge, the dislikes end 6 px before it at
            // 334, and the reply count starts at 0.
            QCOMPARE(left(chips[0]) + chips[0]->width(), actions->width());
            QCOMPARE(left(chips[1]) + chips[1]->width(), left(chips[0]) - 6);
            QCOMPARE(left(find(card, QStringLiteral("replyCount"))), 0.0);
        }
    }

    // A stored record whose version name this build does not know resumes as the subtitled
    // version: the button offers continue-watching and a click asks the gate for it.
    void aRecordOfAnUnknownVersionResumes_data()
    {
        // "subtitle" is the ordinary case to compare with; an unfamiliar word and an empty text
        // must lead to the same result.
        QTest::addColumn<QString>("type");
        QTest::newRow("subtitle") << QStringLiteral("subtitle");
        QTest::newRow("unknown") << QStringLiteral("xyz");
        QTest::newRow("empty") << QString();
    }
    void aRecordOfAnUnknownVersionResumes()
    {
        QFETCH(QString, type);
        // Saved in the normal way first and then changed in the file: the record's type is an enum
        // here, so the DAO cannot be made to write a name that the enum lacks.
        saveFilmRecord();
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(f->dir.filePath(QStringLiteral("velmora.db"))).constData(), &raw),
                 SQLITE_OK);
        // Changes every row of the table, which is fine as the record just saved is the only one
        // the test has put there.
        const QByteArray sql = "UPDATE WatchData SET type = '" + type.toUtf8() + "'";
        const int written = sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr);
        // Closed before the result is compared, because a failed comparison leaves the test at
        // once and would keep the second connection open.
        sqlite3_close(raw);
        QCOMPARE(written, SQLITE_OK);

        TitleScene scene(*f, QSize(1280, 720));
        scene.open(101);
        scene.waitLoaded();
        QQuickItem *play = scene.item("playButton");
        QTRY_COMPARE(play->property("label").toString(), QStringLiteral("ادامه تماشا"));
        QTest::mouseMove(&scene.scene.view, centreOf(play) + QPoint(60, 30));
        click(&scene.scene.view, play);
        // The user is not signed in, so the click ends at the access gate; its message naming
        // continue-watching shows that the record was accepted for resuming.
        QQuickItem *message = scene.waitShown("confirmDialogMessage");
        QVERIFY(message);
        QVERIFY2(message->property("text").toString().contains(QStringLiteral("ادامه تماشا")),
                 qPrintable(message->property("text").toString()));
    }

    // The picker's two local reads land while it slides in: the default quality (720) picks
    // the first option holding it, and a watched episode carries its mark.
    void pickerAppliesItsLocalReads_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("pill");
        QTest::newRow("film") << qint64(101) << QStringLiteral("کیفیت 720p x264");
        QTest::newRow("series") << qint64(202) << QStringLiteral("کیفیت 720p x264");
    }
    void pickerAppliesItsLocalReads()
    {
        QFETCH(qint64, id);
        QFETCH(QString, pill);
        signInSampleUser();
        // The value 0 is stored as the chosen quality, and the expected pill shows that the picker
        // applies it as 720p.
        f->preferences->setDefaultPlaybackQuality(0);
        // Season and episode count from zero: season 0 with episode 1 is the second episode of the
        // first season, so the mark is expected on the second cell.
        WatchedEpisode watched;
        watched.id = 202;
        watched.season = 0;
        watched.episode = 1;
        await(f->db->watchedEpisodeDao()->saveOrUpdate(watched));
        TitleScene scene(*f, QSize(1280, 720), [&](Locator &registry) {
            // Both repositories stand on the fixture's own preferences and database, so the picker
            // reads just what was stored above. With separate ones the pill and the mark would not
            // show it.
            registry.appRepository =
                std::make_unique<AppRepository>(&f->appApi, f->preferences.get(), [] { return QStringLiteral("57"); });
            registry.videoRepository = std::make_unique<VideoRepository>(
                &f->videoApi, f->db->watchDao(), f->db->watchedEpisodeDao(), f->db->watchedMovieDao(),
                f->db->watchingEpisodeDao(), [] { return qint64(1'700'000'000'000); });
        });
        scene.open(id);
        scene.waitLoaded();
        click(&scene.scene.view, scene.item("playButton"));
        QQuickItem *qualityPill = scene.waitShown("qualityPill");
        QVERIFY(qualityPill);
        QTRY_COMPARE(qualityPill->property("label").toString(), pill);
        // The film has no episodes; the rest is about the watched mark.
        if (id != 202)
            return;
        QQuickItem *season = scene.waitShown("seasonCard");
        QVERIFY(season);
        QTest::qWait(500);
        clickAt(&scene.scene.view, season, QPointF(season->width() / 2, 20));
        QQuickItem *card = scene.waitShown("versionCard");
        QVERIFY(card);
        clickAt(&scene.scene.view, card, QPointF(card->width() / 2, 20));
        QVERIFY(scene.waitShown("episodePlayButton"));
        const QList<QQuickItem *> cells =
            findShown(scene.scene.view.contentItem(), QStringLiteral("episodePlayButton"));
        QVERIFY(cells.size() >= 2);
        // Collects the labels of all marked cells, so the comparison at the end fails on a missing
        // mark as well as on one too many.
        QStringList marked;
        for (QQuickItem *cell : cells)
            if (!findShown(cell, QStringLiteral("watchedMark")).isEmpty())
                marked << cell->property("episode").toMap().value(QStringLiteral("label")).toString();
        QCOMPARE(marked,
                 QStringList{cells.at(1)->property("episode").toMap().value(QStringLiteral("label")).toString()});
    }

    // With the details failed, the download box and the picker still open, on their empty
    // messages.
    void failedDetailsStillOpenTheChoosers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("empty");
        QTest::newRow("download") << "downloadButton" << QStringLiteral("باکس دانلود")
                                  << QStringLiteral("لینک دانلودی موجود نیست");
        QTest::newRow("online") << "playButton" << QStringLiteral("پخش آنلاین")
                                << QStringLiteral("موردی برای پخش موجود نیست");
    }
    void failedDetailsStillOpenTheChoosers()
    {
        QFETCH(QString, button);
        QFETCH(QString, heading);
        QFETCH(QString, empty);
        signInSampleUser();
        // An HTTP 500 with an error body, in place of the sample film's details.
        f->api->on("GET", QStringLiteral("/post/101"),
                   FakeAnswer::json(500, QByteArray(R"({"status":false,"message":"خطا"})")));
        TitleScene scene(*f);
        scene.open(101);
        // waitLoaded cannot be used here, as it waits for details that never come. The end of
        // loading is the sign, and the missing details confirm that the request failed.
        QTRY_VERIFY(!scene.bloc()->state().isDetailsLoading);
        QVERIFY(!scene.bloc()->state().details);
        QQuickItem *target = scene.item(button.toLatin1().constData());
        QTRY_VERIFY(target->isVisible());
        click(&scene.scene.view, target);
        QQuickItem *title = scene.waitShown("chooserHeading");
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), heading);
        QQuickItem *message = scene.waitShown("chooserEmpty");
        QVERIFY(message);
        QCOMPARE(message->property("text").toString(), empty);
        // The empty message must stand alone, with no card left over from the route's post.
        QVERIFY(findShown(scene.scene.view.contentItem(), QStringLiteral("versionCard")).isEmpty());
        // Closed again, the page stays as it was.
        QTest::qWait(400);
        click(&scene.scene.view, scene.waitShown("chooserClose"));
        QTRY_VERIFY(!scene.sheetShown());
        QCOMPARE(scene.scene.router().location(), QStringLiteral("/post-details"));
    }

    // The series box's filter rows: the season row (previous at the right, the pill filling
    // the row, next at the left) above the quality pill and the toggles, each switch before
    // its label; toggles that leave fewer cards keep the rows where they were; the copy's
    // snackbar shows above the box's barrier.
    void seriesBoxRowsStayPut()
    {
        // Signed in, so that the copy near the end goes through without the access gate.
        signInSampleUser();
        TitleScene scene(*f, QSize(1280, 720));
        scene.open(202);
        scene.waitLoaded();
        QQuickWindow *view = &scene.scene.view;
        const auto sceneX = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).x(); };
        const auto sceneY = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).y(); };
        click(view, scene.item("downloadButton"));
        QQuickItem *pill = scene.waitShown("seasonPill");
        QQuickItem *previous = scene.waitShown("seasonPrevious");
        QQuickItem *next = scene.waitShown("seasonNext");
        QQuickItem *quality = scene.waitShown("qualityPill");
        QVERIFY(pill && previous && next && quality);
        QTest::qWait(500);
        // In the right-to-left layout "previous" lies to the right of the pill and "next" to its
        // left. The 1 px in both comparisons allows for rounding where the edges touch.
        QVERIFY(sceneX(previous) > sceneX(pill) + pill->width() - 1);
        QVERIFY(sceneX(next) + next->width() < sceneX(pill) + 1);
        QVERIFY(pill->width() > 400);
        QVERIFY(sceneY(quality) >= sceneY(pill) + pill->height());
        QQuickItem *toggle = scene.waitShown("subtitleToggle");
        // Before the label means to its right, since the row reads from right to left.
        QVERIFY(sceneX(find(toggle, QStringLiteral("miniSwitch")))
                > sceneX(find(toggle, QStringLiteral("toggleLabel"))));

        // Previous from all seasons gives the last one.
        click(view, previous);
        QTRY_COMPARE(pill->property("label").toString(), QStringLiteral("فصل سوم"));
        click(view, next);
        // The seasons form a ring together with "all seasons": one step back from it gives the
        // last season, and one step forward from there returns to it.
        QTRY_COMPARE(pill->property("label").toString(), QStringLiteral("همه‌ی فصل‌ها"));

        // Opened season and version cards, then both toggles one after the other.
        QQuickItem *season = scene.waitShown("seasonCard");
        clickAt(view, season, QPointF(season->width() / 2, 20));
        QQuickItem *card = scene.waitShown("versionCard");
        clickAt(view, card, QPointF(card->width() / 2, 20));
        QVERIFY(scene.waitShown("episodeCopyButton"));
        QTest::qWait(300);
        // The quality pill's height on screen is the reference. It is taken with the cards open,
        // when the list is longest, so a row that slides down as the list shrinks would show in
        // the two comparisons.
        const double top = sceneY(quality);
        click(view, scene.waitShown("dubbedToggle"));
        QTest::qWait(300);
        QCOMPARE(sceneY(quality), top);
        click(view, scene.waitShown("subtitleToggle"));
        QTest::qWait(300);
        QCOMPARE(sceneY(quality), top);
        // The toggles do not exclude each other; both stay on, however few cards are left.
        QVERIFY(scene.waitShown("dubbedToggle")->property("checked").toBool());
        QVERIFY(scene.waitShown("subtitleToggle")->property("checked").toBool());
        QVERIFY(scene.sheetShown());

        // A copied episode link: the snackbar is drawn undimmed over the barrier.
        click(view, scene.waitShown("dubbedToggle"));
        // Both toggles are off again now, which brings back the opened version card and its copy
        // button.
        click(view, scene.waitShown("subtitleToggle"));
        QQuickItem *copy = scene.waitShown("episodeCopyButton");
        QVERIFY(copy);
        click(view, copy);
        // A menu of qualities appears only when the episode has several; without it the click
        // above has already copied the link.
        if (scene.waitShown("darkMenuRow", 800)) {
            QTest::qWait(400);
            click(view, scene.waitShown("darkMenuRow"));
        }
        QQuickItem *bar = scene.waitShown("plainSnackbar");
        QVERIFY(bar);
        QTRY_COMPARE(find(bar, QStringLiteral("plainSnackbarText"))->property("text").toString(),
                     QStringLiteral("لینک کپی شد"));
        QTest::qWait(400);
        const QImage shot = view->grabWindow();
        // A point 4 px inside the bar's left edge at half its height, where there is background
        // and no text.
        const QPointF corner = bar->mapToScene(QPointF(4, bar->height() / 2));
        // Compares for the exact colour: a barrier drawn over the snackbar would darken it.
        QCOMPARE(shot.pixelColor(corner.toPoint()).rgb(), bar->property("color").value<QColor>().rgb());
        Screenshots::save(shot, QStringLiteral("download_box_snackbar"));
    }

    // A summary longer than four lines: the toggle sits under it at the start side (the right)
    // and opens and closes the text.
    void longSummaryToggle()
    {
        // Forty repeats of one sentence go far beyond four lines at this window width, so the
        // toggle has a reason to appear. The rest of the record is the sample film's.
        nlohmann::json body = Json::parse(
            sampleWithStorage(fixture(QStringLiteral("post_details_movie.json")), storage->origin()).toStdString());
        std::string summary;
        for (int n = 0; n < 40; ++n)
            summary += "باغبانی پیر در روستایی دورافتاده رازی را پنهان کرده است ";
        body["summary"] = summary;
        f->api->on("GET", QStringLiteral("/post/101"), FakeAnswer::result(QByteArray::fromStdString(body.dump())));
        TitleScene scene(*f);
        scene.open(101);
        scene.waitLoaded();
        QQuickItem *text = scene.item("summaryText");
        QQuickItem *toggle = scene.item("summaryToggle");
        QTRY_VERIFY(toggle->isVisible());
        const QRectF textBox = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        const QRectF toggleBox = toggle->mapRectToScene(QRectF(0, 0, toggle->width(), toggle->height()));
        // The start side is the right one here, so the two right edges must coincide.
        QCOMPARE(toggleBox.right(), textBox.right());
        QVERIFY(toggleBox.top() >= textBox.bottom());
        // The height before the click; opening the text has to make it taller than this.
        const double collapsed = text->height();
        click(&scene.scene.view, toggle);
        QTRY_VERIFY(text->height() > collapsed);
        QTest::qWait(300);
        Screenshots::save(scene.scene.view.grabWindow(), QStringLiteral("post_details_long_summary"));
    }

    // A film's file from the download box, downloaded from the sample storage to the end,
    // finished in the tray and played from there: the player opens the downloaded file.
    void filmDownloadPlaysFromTheTray()
    {
        signInSampleUser();
        // The downloads, the fake calls and the player's pointer are declared before the scene,
        // because its registry refers to them and they must still exist while it is torn down.
        Downloads d;
        FakeCalls fake;
        QPointer<FakePlayer> player;
        TitleScene scene(*f, QSize(1440, 1000), [&](Locator &registry) {
            // Builds the player's setup and runs it at once on the registry, with a factory for
            // fake players. The pointer stays null until the player page makes its player.
            playerRegistry<FakePlayer>(fake, player, [] { return std::make_unique<FakePlayer>(); })(registry);
            registry.downloadManagerBloc =
                std::make_unique<DownloadManagerBloc>(DownloadManagerCalls::over(d.engine.get()), nullptr, &d.notifier);
            registry.downloadManagerBloc->start();
        });
        // Owned by the registry, so the pointer is good for as long as the scene lives.
        DownloadManagerBloc *downloads = scene.scene.registry.downloadManagerBloc.get();
        scene.open(101);
        scene.waitLoaded();
        QQuickItem *overlay = scene.scene.view.contentItem();
        // The tray is made the first time it shows.
        QQuickItem *tray = scene.item("postDownloadsTray");
        QVERIFY(!tray || !tray->isVisible());

        click(&scene.scene.view, scene.item("downloadButton"));
        QTRY_VERIFY(!findShown(overlay, QStringLiteral("versionCard")).isEmpty());
        click(&scene.scene.view, findShown(overlay, QStringLiteral("versionCard")).first());
        QTRY_VERIFY(!findShown(overlay, QStringLiteral("downloadFileButton")).isEmpty());
        // Meta lines: the label in blue, the value (a size in Latin letters too) in white.
        const QList<QQuickItem *> labels = findShown(overlay, QStringLiteral("metaLabel"));
        const QList<QQuickItem *> values = findShown(overlay, QStringLiteral("metaValue"));
        // Labels and values are found as two lists and matched by position, so their numbers must
        // be equal before an index into both means anything.
        QVERIFY(!labels.isEmpty() && labels.size() == values.size());
        QCOMPARE(labels.first()->property("color").value<QColor>(), QColor::fromRgba(0xFF29B6F6));
        QCOMPARE(values.first()->property("color").value<QColor>(), QColor(Qt::white));
        QCOMPARE(labels.at(1)->property("text").toString(), QStringLiteral("حجم: "));
        QVERIFY(values.at(1)->property("text").toString().endsWith(QStringLiteral("GB")));
        // The box slides in; a click before it rests could land beside the button.
        QTest::qWait(800);
        click(&scene.scene.view, findShown(overlay, QStringLiteral("downloadFileButton")).first());
        QTRY_VERIFY(!findShown(overlay, QStringLiteral("downloadOrCopyDownload")).isEmpty());
        // The page behind is blurred under the veil, where the renderer can.
        QTRY_VERIFY(find(overlay, QStringLiteral("veilBlur")));
        QCOMPARE(find(overlay, QStringLiteral("veilBlur"))->property("active").toBool(), true);
        QTest::qWait(300);
        click(&scene.scene.view, findShown(overlay, QStringLiteral("downloadOrCopyDownload")).first());

        QTRY_COMPARE_WITH_TIMEOUT(downloads->state().tasks.size(), 1, kWaitMs);
        // A copy of the task as it was queued. It does not follow the progress, so the wait for
        // completion below reads the state afresh on each poll.
        const DownloadTask queued = downloads->state().tasks.first();
        QVERIFY(queued.url().startsWith(storage->origin() + QStringLiteral("/media/101-")));
        QCOMPARE(queued.postId(), qint64(101));
        QTRY_VERIFY_WITH_TIMEOUT(downloads->state().tasks.first().status() == DownloadTaskStatus::completed, kWaitMs);
        const QString path = downloads->state().tasks.first().filePath();
        // 1 << 20 is 1,048,576 bytes, the size of the sample media file, so the whole file is on
        // disk and not just a part.
        QCOMPARE(QFileInfo(path).size(), qint64(1 << 20));

        // The box stays open for more; closed, it leaves the tray in view.
        QTest::qWait(300);
        Screenshots::save(scene.scene.view.grabWindow(), QStringLiteral("download_box_queued"));
        click(&scene.scene.view, findShown(overlay, QStringLiteral("chooserClose")).first());
        QTRY_VERIFY(findShown(overlay, QStringLiteral("chooserHeading")).isEmpty());
        // Looked up again in each poll, since the tray may not have existed when it was first
        // asked for.
        QTRY_VERIFY((tray = scene.item("postDownloadsTray")) && tray->isVisible());
        QQuickItem *row = findShown(tray, QStringLiteral("trayRow")).value(0);
        QVERIFY(row);
        QTRY_COMPARE(find(row, QStringLiteral("trayStatus"))->property("text").toString(), QStringLiteral("تکمیل"));
        QTest::qWait(300);
        Screenshots::save(scene.scene.view.grabWindow(), QStringLiteral("downloads_tray_finished"));

        click(&scene.scene.view, find(row, QStringLiteral("trayAction")));
        QTRY_COMPARE(scene.scene.router().location(), QStringLiteral("/player"));
        QTRY_VERIFY(player);
        QTRY_COMPARE(player->opens.size(), 1);
        // The player has to be given the local file's absolute path and not the address it was
        // downloaded from.
        QCOMPARE(player->opens.first().address, QFileInfo(path).absoluteFilePath());
    }

    // The box of a series opens level by level: the seasons, the versions of one season, then the
    // episodes with their own download buttons. Each click waits for the level before it to be
    // shown.
    void seriesDownloadBox()
    {
        signInSampleUser();
        TitleScene scene(*f, QSize(1440, 1000));
        scene.open(202);
        scene.waitLoaded();
        QQuickItem *overlay = scene.scene.view.contentItem();
        click(&scene.scene.view, scene.item("downloadButton"));
        QTRY_VERIFY(!findShown(overlay, QStringLiteral("seasonCard")).isEmpty());
        click(&scene.scene.view, findShown(overlay, QStringLiteral("seasonCard")).first());
        QTRY_VERIFY(!findShown(overlay, QStringLiteral("versionCard")).isEmpty());
        QQuickItem *card = findShown(overlay, QStringLiteral("versionCard")).first();
        // Clicks the card near its top, as its heading is what opens it.
        clickAt(&scene.scene.view, card, QPointF(card->width() / 2, 20));
        QTRY_VERIFY(!findShown(overlay, QStringLiteral("episodeDownloadButton")).isEmpty());
        QTest::qWait(400);
        Screenshots::save(scene.scene.view.grabWindow(), QStringLiteral("chooser_download_series"));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it;
// without that include its meta-object would be missing at link time.
QTEST_MAIN(TestPostDetailsScreen)
#include "test_post_details_screen.moc"
