// The top-250 lists: the controller over fake requests, the badge and column tables, and
// the page in the shell.
#include "../main/shell_scene.h"

#include "screen/top_250/bloc/top_250_bloc.h"
#include "screen/top_250/top_250_rules.h"
#include "support/sample_endpoints.h"
#include "support/sample_search.h"
#include "support/screenshots.h"

#include "support/pending_answer.h"

#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <optional>

// Drives Top250Bloc with request functions that stay open until a test answers them, so each state
// can be checked at a chosen moment. FakeLists gives the bloc functions bound to itself and keeps
// the pending answers in call order; a test picks one by index and finishes it. The page tests
// swap the registry's makeTop250Bloc for one that returns such a bloc, go to a location in a
// ShellScene and look up the shown items by name. look() instead uses answers that are ready at
// once, built from sample search pages with pictures served by a FakeService.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;
using Badge = Top250Look::Badge;
// QTest's data tables store values by meta type, so addColumn and QFETCH need Badge to be
// declared. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(Badge)

namespace {

class PendingList : public PendingResult<QList<Post>>
{
public:
    QString which;

    // Ids count up from firstId and the rate's last digit repeats every ten posts: with firstId 1,
    // i = 12 gives id 13, "Title 13" and rate "8.2".
    void succeed(int count, qint64 firstId = 1)
    {
        QList<Post> posts;
        for (int i = 0; i < count; ++i) {
            Post post;
            post.id = firstId + i;
            post.title = QStringLiteral("Title %1").arg(firstId + i);
            post.imdbRate = QStringLiteral("8.%1").arg(i % 10);
            posts.append(post);
        }
        finish(DataSuccess<QList<Post>>(posts));
    }
};

struct FakeLists
{
    // In call order, finished ones included. Holding them here lets a test answer an older request
    // after a newer one.
    QList<std::shared_ptr<PendingList>> calls;

    // The functions capture this, so the FakeLists must outlive every bloc that holds them. The
    // tests declare it before the bloc or scene, which makes it the last to be destroyed.
    Top250Calls bind()
    {
        Top250Calls c;
        c.getTop250Movies = [this] { return record(QStringLiteral("movies")); };
        c.getTop250Series = [this] { return record(QStringLiteral("series")); };
        return c;
    }
    // A plain function that returns a task, not a coroutine itself: the call is already in the
    // list when the task is handed back. The tests rely on that when they read calls.last()
    // straight after load().
    QCoro::Task<DataState<QList<Post>>> record(QString which)
    {
        auto pending = std::make_shared<PendingList>();
        pending->which = std::move(which);
        calls.append(pending);
        return PendingList::answerOf(pending);
    }
};

} // namespace

class TestTop250 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }
    void init() { resetSession(); }

    // The rows sit on both sides of each change in digit count, 9 to 10 and 99 to 100. The first
    // number is the badge width, which page() checks again on the drawn cards for ranks 1 and 300.
    void badges_data()
    {
        QTest::addColumn<int>("rank");
        QTest::addColumn<Badge>("badge");
        QTest::newRow("1") << 1 << Badge{32, 20, 0};
        QTest::newRow("9") << 9 << Badge{32, 20, 0};
        QTest::newRow("10") << 10 << Badge{38, 17, 0};
        QTest::newRow("99") << 99 << Badge{38, 17, 0};
        QTest::newRow("100") << 100 << Badge{46, 14, -0.6};
        QTest::newRow("300") << 300 << Badge{46, 14, -0.6};
    }
    void badges()
    {
        QFETCH(int, rank);
        QFETCH(Badge, badge);
        QCOMPARE(Top250Look::badgeFor(rank), badge);
    }

    // Each limit belongs to the wider layout: 900 already gives two columns and 1400 three.
    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("899") << 899.0 << 1;
        QTest::newRow("900") << 900.0 << 2;
        QTest::newRow("1399") << 1399.0 << 2;
        QTest::newRow("1400") << 1400.0 << 3;
    }
    void columns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(Top250Look::columnsFor(width), columns);
    }

    // One request of the controller's kind; a retry while it is out makes its answer stale.
    void loadAndRetry()
    {
        FakeLists fake;
        Top250Bloc bloc(fake.bind(), Top250Type::series);
        QCOMPARE(bloc.state().kind, Top250Kinds::Initial);
        bloc.load();
        QCOMPARE(bloc.state().kind, Top250Kinds::Loading);
        QCOMPARE(fake.calls.last()->which, QStringLiteral("series"));
        // Finishing resumes the bloc within this call, so the next line can read the new state
        // without waiting.
        fake.calls.last()->finish(DataError<QList<Post>>(QStringLiteral("خطا")));
        QCOMPARE(bloc.state().kind, Top250Kinds::Error);
        QCOMPARE(bloc.state().message, QStringLiteral("خطا"));

        bloc.load();
        bloc.load();
        // The failed request is index 0 and the two loads above are 1 and 2: a load while another
        // is out sends a new request and is not ignored.
        QCOMPARE(fake.calls.size(), 3);
        // The newer request is answered first and the older one after it. Taking the late answer
        // would drop the count from 300 to 2.
        fake.calls.at(2)->succeed(300);
        QCOMPARE(bloc.state().kind, Top250Kinds::Success);
        QCOMPARE(bloc.state().postCount(), 300);
        QCOMPARE(bloc.posts()->count(), 300);
        fake.calls.at(1)->succeed(2);
        QCOMPARE(bloc.state().postCount(), 300);

        // A missing list is an empty one.
        bloc.load();
        fake.calls.last()->finish(DataSuccess<QList<Post>>());
        QCOMPARE(bloc.state().kind, Top250Kinds::Success);
        // Zero also shows that the 300 posts of the earlier answer do not linger.
        QCOMPARE(bloc.posts()->count(), 0);

        // Closed while waiting: nothing more is emitted.
        bloc.load();
        bloc.close();
        fake.calls.last()->succeed(1);
        QCOMPARE(bloc.state().kind, Top250Kinds::Loading);
    }

    // The page: 300 ranked cards with their badges, the meta row's parts, a card without an
    // id that does not react, and the retry after an error.
    void page()
    {
        FakeLists fake;
        ShellScene scene(
            [&fake](Locator &registry) {
                registry.makeTop250Bloc = [&fake](Top250Type type) {
                    return std::make_unique<Top250Bloc>(fake.bind(), type);
                };
            },
            QSize(1800, 900));
        scene.go(QStringLiteral("/top-250/movies"));
        QQuickItem *page = nullptr;
        // value(0) gives null while nothing is shown, so the check repeats until the page appears.
        QTRY_VERIFY((page = findShown(scene.root(), QStringLiteral("top250Screen")).value(0)));
        QCOMPARE(find(page, "top250Title")->property("text").toString(), QStringLiteral("۲۵۰ فیلم برتر"));
        QTRY_COMPARE(fake.calls.size(), 1);
        QCOMPARE(fake.calls.last()->which, QStringLiteral("movies"));
        QCOMPARE(page->property("columns").toInt(), 3);
        // Placeholders are counted while the request is still out, so this must come before the
        // answer below.
        QCOMPARE(findShown(page, QStringLiteral("top250CardShimmer")).size(), 12);

        // The message carries markup on purpose: with plain text format the tags show as typed and
        // are not rendered.
        fake.calls.last()->finish(DataError<QList<Post>>(QStringLiteral("<i>خطا</i>")));
        QTRY_VERIFY(find(page, "top250Error")->isVisible());
        QCOMPARE(find(page, "top250ErrorMessage")->property("textFormat").toInt(), int(Qt::PlainText));
        click(&scene.view, find(page, "top250Retry"));
        QTRY_COMPARE(fake.calls.size(), 2);
        QTRY_VERIFY(find(page, "top250Shimmer")->isVisible());
        QVERIFY(!find(page, "top250Error")->isVisible());

        QList<Post> posts;
        for (int i = 0; i < 300; ++i) {
            Post post;
            // Index 1 gets id 0, which stands for a missing id; the others run 100, 102, 103 and
            // on.
            post.id = i == 1 ? 0 : 100 + i;
            post.title = QStringLiteral("T%1").arg(i);
            posts.append(post);
        }
        // Posts 0, 2, 3 and 4 cover year with rate, year alone, rate alone and neither. The
        // separator shows only when both sides are there.
        posts[0].imdbRate = QStringLiteral("8.4");
        posts[0].years = {2011};
        posts[2].years = {1999};
        posts[3].imdbRate = QStringLiteral("7.0");
        fake.calls.last()->finish(DataSuccess<QList<Post>>(posts));
        QQuickItem *grid = find(page, "top250Grid");
        QTRY_VERIFY(grid->isVisible());
        QCOMPARE(grid->property("count").toInt(), 300);
        const QList<QQuickItem *> cards = findShown(grid, QStringLiteral("top250Card"));
        // A failed QVERIFY leaves the test, so this also guards the fixed indexes below. They take
        // the found cards to be in rank order.
        QVERIFY(cards.size() >= 6);
        QCOMPARE(find(cards.at(0), "rankText")->property("text").toString(), QStringLiteral("1"));
        QCOMPARE(find(cards.at(0), "rankBadge")->width(), 32.0);
        const auto shown = [](QQuickItem *card, const char *name) {
            return find(card, QString::fromLatin1(name))->isVisible();
        };
        QVERIFY(shown(cards.at(0), "yearTag") && shown(cards.at(0), "metaSeparator") && shown(cards.at(0), "metaRate"));
        QVERIFY(shown(cards.at(2), "yearTag") && !shown(cards.at(2), "metaSeparator")
                && !shown(cards.at(2), "metaRate"));
        QVERIFY(!shown(cards.at(3), "yearTag") && !shown(cards.at(3), "metaSeparator")
                && shown(cards.at(3), "metaRate"));
        QVERIFY(!shown(cards.at(4), "yearTag") && !shown(cards.at(4), "metaRate"));
        QVERIFY(!cards.at(1)->property("available").toBool());
        QVERIFY(cards.at(0)->property("available").toBool());
        // A click on the card without an id goes nowhere.
        click(&scene.view, cards.at(1));
        // A fixed wait, because a polling check would pass at once, before a wrong navigation had
        // time to happen.
        QTest::qWait(100);
        QCOMPARE(scene.router().shellLocation(), QStringLiteral("/top-250/movies"));

        // A view creates cards only around its visible part, so card 300 exists only after this
        // jump. Pointers in cards may dangle from here on.
        QMetaObject::invokeMethod(grid, "positionViewAtEnd");
        QQuickItem *last = nullptr;
        QTRY_VERIFY((last = [&] {
            for (QQuickItem *card : findShown(grid, QStringLiteral("top250Card")))
                if (card->property("rank").toInt() == 300)
                    return card;
            // The cast gives both returns the same type, which the lambda's deduced return type
            // requires.
            return static_cast<QQuickItem *>(nullptr);
        }()));
        QCOMPARE(find(last, "rankText")->property("text").toString(), QStringLiteral("300"));
        QCOMPARE(find(last, "rankBadge")->width(), 46.0);
    }

    // Both lists over the sample catalogue with generated pictures.
    void look_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        QTest::newRow("movies") << "/top-250/movies"
                                << "top250_movies";
        QTest::newRow("series") << "/top-250/series"
                                << "top250_series";
    }
    void look()
    {
        QFETCH(QString, location);
        QFETCH(QString, name);
        // Declared before the scene, like sample below, so that both outlive the blocs and
        // pictures that use them.
        std::unique_ptr<FakeService> storage = FakeService::plain();
        installSampleStorage(*storage);
        const StartupData startup =
            StartupData::fromJson(Json::parse(fixture(QStringLiteral("startup.json")).toStdString()));
        TempDb::setGenres(startup.genres);
        const QString origin = storage->origin();
        // The offset picks the sample page: 0 asks for page 1 for movies, 3 asks for page 4 for
        // series.
        const auto sample = [origin](int offset) -> QCoro::Task<DataState<QList<Post>>> {
            QByteArray json = sampleSearchPage({{QStringLiteral("page"), QString::number(1 + offset)}});
            // Points the picture addresses at the running FakeService; without this they would
            // miss its origin and the backgrounds would not load.
            json.replace("\"http://127.0.0.1/img/", "\"" + origin.toUtf8() + "/img/");
            QList<Post> posts;
            for (const Json &item : Json::parse(json.toStdString()))
                posts.append(Post::fromJson(item));
            co_return DataSuccess<QList<Post>>(posts);
        };
        ShellScene scene(
            [&sample](Locator &registry) {
                registry.makeTop250Bloc = [&sample](Top250Type type) {
                    Top250Calls calls;
                    calls.getTop250Movies = [&sample] { return sample(0); };
                    calls.getTop250Series = [&sample] { return sample(3); };
                    return std::make_unique<Top250Bloc>(calls, type);
                };
            },
            QSize(1440, 900));
        scene.go(location);
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = findShown(scene.root(), QStringLiteral("top250Screen")).value(0)));
        QQuickItem *grid = find(page, "top250Grid");
        QTRY_VERIFY(grid->isVisible());
        QTRY_VERIFY(!findShown(grid, QStringLiteral("top250Background")).isEmpty());
        // The check above ends at the first background; the pause gives the other pictures time to
        // arrive before the grab.
        QTest::qWait(800);
        const QImage shot = scene.view.grabWindow();
        Screenshots::save(shot, name);
        // The first card is on the right: the grid runs right to left.
        QQuickItem *first = findShown(grid, QStringLiteral("top250Card")).value(0);
        // In a window 1440 wide the limit is 864. With two or more columns, a first card on the
        // left would end near the middle or before it.
        QVERIFY(first->mapToScene(QPointF(first->width(), 0)).x() > scene.view.width() * 0.6);
        // The white outline shows around the picture on every card, hovered or not.
        for (const QPointF at : {QPointF(0, first->height() / 2), QPointF(first->width() - 1, first->height() / 2),
                                 QPointF(first->width() / 2, 0)}) {
            // Scene points are used directly as image pixels, which holds at a device pixel ratio
            // of 1. The right-hand sample sits one pixel inside the card, since x = width is
            // already past it.
            const QColor edge = shot.pixelColor(first->mapToScene(at).toPoint());
            QVERIFY2(edge.lightness() > 110, qPrintable(edge.name()));
        }
    }
};

QTEST_MAIN(TestTop250)
#include "test_top_250.moc"
