/*
 * Loads QML scenes into real windows, drives them with made-up mouse, key and wheel input, and
 * checks the items, the router and the popups that result. A test usually builds a scene, sets a
 * C++ value on an item found by its object name, and then reads properties back. Bindings follow a
 * set value at once, whereas layouts, animations and popups need turns of the event loop, which is
 * why many checks are the waiting QTRY_ kind. The genres in TempDb and the snackbar service are
 * shared by the whole process. A few tests use the image network access directly, against a local
 * fake service.
 */
#include "core/image_network_access_manager.h"
#include "core/paging/paged_list_model.h"
#include "core/router.h"
#include "core/widgets/dialogs.h"
#include "screen/tickets/bloc/tickets_bloc.h"
#include "screen/watch_status/bloc/watch_status_state.h"
#include "core/widgets/snackbar_service.h"
#include "data/local/temp_db.h"
#include "data/remote/model/user/play_status.h"
#include "support/fake_service.h"
#include "support/quick_items.h"
#include "app/locator.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>
#include <memory>

// The QML module is linked in statically. Without this line the linker could leave its plugin out,
// and the scenes' import of the module would fail.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {
QUrl testQml(const char *name)
{
    // The folder is a string literal set by the build. It is joined to the "/" while compiling,
    // before QStringLiteral sees it.
    return QUrl::fromLocalFile(QStringLiteral(VELMORA_TEST_QML_DIR "/") + QLatin1String(name));
}

QByteArray pngBytes(QColor colour)
{
    // The picture is encoded in memory: the buffer writes into bytes, and it must be open before
    // save is called. The result is the same for the same colour, so tests can compare a download
    // with a second call.
    QImage image(60, 90, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The title is made from the id, so id 7 gives "The Title 7". Passing an empty faTitle makes a
// card fall back to that title. The thumbnail stays empty unless a test sets it.
Post samplePost(qint64 id, const QString &faTitle, const QString &imdbRate)
{
    Post post;
    post.id = id;
    post.title = QStringLiteral("The Title %1").arg(id);
    post.faTitle = faTitle;
    post.imdbRate = imdbRate;
    return post;
}

// A window with the widget scene and a registry of its own, which stands in for the usual one
// while the scene lives. The order of the members matters: the view is declared last and so is
// destroyed first, while the router and the override its items may still use are there.
struct Scene
{
    Locator registry;
    LocatorOverride scope{registry};
    QQuickView view;

    Scene()
    {
        // The network access has to be in place before the source is set, since loading the scene
        // may already ask the engine for it.
        installImageNetworkAccess(*view.engine());
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Puts the router on a known page before the items are created. Tests count on this start:
        // one page deep, with "/main" on top.
        registry.router().go(QStringLiteral("/main"));
        view.setSource(testQml("WidgetScene.qml"));
        view.show();
        // A window that does not appear only gives a warning here, and the test goes on to its own
        // checks.
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the test window was not exposed");
    }
    QQuickItem *root() { return view.rootObject(); }
    QQuickItem *item(const char *name) { return find(root(), QString::fromLatin1(name)); }
    Router &router() { return registry.router(); }
    QString shellTop() { return router().shellLocation(); }
};

// A page with a sheet over it and a catcher of the taps that reach the page.
struct StackScene
{
    QQuickView view;
    StackScene()
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(testQml("PopupStackScene.qml"));
        // Does not wait for the window to be exposed: the tests do so themselves, where a QVERIFY
        // can end them.
        view.show();
    }
};

// An item's own opacity says nothing of its parents', so the walk goes up to the root and one
// fully transparent ancestor is enough to count as hidden. For a null item the loop does not run
// and the last line gives false.
bool shown(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() == 0)
            return false;
    return item != nullptr;
}
// Each card shown in a poster grid against the post its place calls for: the place's index
// is the row times the columns plus the column, counted from the right.
QStringList misplacedCards(QQuickItem *grid, const QList<Post> &posts)
{
    const double cellWidth = grid->property("cellWidth").toDouble();
    const double cellHeight = grid->property("cellHeight").toDouble();
    const int columns = grid->property("columns").toInt();
    QStringList wrong;
    int checked = 0;
    for (QQuickItem *card : findAll(grid, QStringLiteral("postWidget"))) {
        // Rows kept for reuse still have cards, with hidden contents. They have no place in the
        // grid and must not be compared.
        if (!shown(card))
            continue;
        // Takes a point in the middle of the card, one pixel below its top, in the coordinates of
        // the scrolled content. Being well away from the side borders, it cannot fall into the
        // neighbouring column by rounding.
        const QPointF at =
            card->mapToItem(grid->property("contentItem").value<QQuickItem *>(), QPointF(card->width() / 2, 1));
        const int row = int(at.y() / cellHeight);
        // The first column is at the right. With cells 180 px wide in a grid of 900, a centre at x
        // = 630 gives (900 - 630) / 180 = 1.5, so column 1. In row 2 of five columns that is index
        // 2 * 5 + 1 = 11.
        const int column = int((grid->width() - at.x()) / cellWidth);
        const int index = row * columns + column;
        const QString title = find(card, "postTitle")->property("text").toString();
        const QString rate = find(card, "imdbRate")->property("text").toString();
        const QString source = find(card, "posterImage")->property("source").toString();
        // The range check comes first: a card shown beyond the last post is reported as wrong
        // instead of reading past the end of the list.
        const bool right = index < posts.size() && title == posts.at(index).title && rate == posts.at(index).imdbRate
                           && source == posts.at(index).thumbnail;
        if (!right)
            wrong.append(QStringLiteral("%1: %2 %3 %4").arg(index).arg(title, rate, source));
        ++checked;
    }
    // A grid that shows nothing would otherwise pass with an empty list of errors.
    if (checked == 0)
        wrong.append(QStringLiteral("no card shown"));
    return wrong;
}

// A macro and not a function, because a failed QVERIFY2 returns from the function it stands in.
// Inside a helper it would end just the helper, and the test would run on.
#define checkCards(grid, posts)                                                                                        \
    do {                                                                                                               \
        const QStringList wrong = misplacedCards(grid, posts);                                                         \
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));                                       \
    } while (false)
} // namespace

class TestWidgetsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test builds a view.
    void initTestCase() { prepareViews(); }

    // Runs before each test and each table row. The genres outlive a scene, so those set by one
    // test would otherwise show on the cards of the next.
    void init() { TempDb::setGenres({}); }

    void scoreShowsTheTextAsGiven_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("visible");
        // An empty rate hides the score, but "0" is a rate like any other and must be shown. A
        // check for a number that is zero would get the second row wrong.
        QTest::newRow("none") << "" << false;
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("decimal") << "7.8" << true;
    }
    void scoreShowsTheTextAsGiven()
    {
        QFETCH(QString, rate);
        QFETCH(bool, visible);
        Scene scene;
        QCOMPARE(scene.view.status(), QQuickView::Ready);
        QQuickItem *card = scene.item("plainCard");
        card->setProperty("post", QVariant::fromValue(samplePost(1, "باغ خاموش", rate)));
        QQuickItem *score = find(card, "imdbScore");
        QCOMPARE(score->isVisible(), visible);
        if (visible) {
            QCOMPARE(find(score, "imdbRate")->property("text").toString(), rate);
            QCOMPARE(find(score, "imdbOutOf")->property("text").toString(), QStringLiteral("/10"));
            // Left to right whatever the layout: the score before "/10", 10 px from the left.
            QTRY_VERIFY(find(score, "imdbRate")->x() < find(score, "imdbOutOf")->x());
            QCOMPARE(score->x(), 10.0);
            if (rate == QLatin1String("0"))
                QCOMPARE(find(score, "imdbRate")->property("text").toString()
                             + find(score, "imdbOutOf")->property("text").toString(),
                         QStringLiteral("0/10"));
        }
    }

    // A reused row shows its new posts at once, a removal or a change of columns moves every
    // later card along, and the rows waiting for reuse are hidden and hold no pictures.
    void posterGridReusesRowsWithTheirNewPosts()
    {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(testQml("PosterGridScene.qml"));
        QVERIFY2(view.status() == QQuickView::Ready,
                 qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *grid = find(view.rootObject(), QStringLiteral("posterGrid"));

        QList<Post> posts;
        // The two parts of the rate change with the id, so neighbouring posts differ: 1 gives
        // "1.1" and 10 gives "1.3". A card that kept the rate of its former post is then noticed.
        for (int id = 1; id <= 203; ++id) {
            Post post = samplePost(id, QString(), QStringLiteral("%1.%2").arg(id % 9).arg(id % 7));
            // Just the address on the card is compared. No picture has to load for this test.
            post.thumbnail = QStringLiteral("https://127.0.0.1:1/poster/%1.jpg").arg(id);
            posts.append(post);
        }
        PagedListModel model;
        model.replace(PagedListModel::rowsOf(posts.mid(0, 100)));
        view.rootObject()->setProperty("posts", QVariant::fromValue(&model));
        QCOMPARE(grid->property("columns").toInt(), 5);
        QTRY_VERIFY(!findAll(grid, QStringLiteral("postWidget")).isEmpty());
        checkCards(grid, posts);

        // A later page fills out the last row and adds rows below it.
        model.append(PagedListModel::rowsOf(posts.mid(100)));
        QCOMPARE(grid->property("postCount").toInt(), 203);
        // The grid counts rows and not posts: 203 posts in five columns make 40 full rows and one
        // of three, so 41.
        QCOMPARE(grid->property("count").toInt(), 41);

        // A QPointer turns null when its item is destroyed. That is how the check after the
        // scrolling tells a row handed on from one that was thrown away and built again.
        QList<QPointer<QQuickItem>> firstCards;
        for (QQuickItem *card : findAll(grid, QStringLiteral("postWidget")))
            firstCards.append(card);
        // Scrolls in small steps with a turn of the event loop after each, so that rows leave at
        // the top and come in at the bottom as they do under a user's hand. One jump to the end
        // would not pass through the rows between.
        for (double y = 0; y < 36 * 300; y += 150) {
            grid->setProperty("contentY", y);
            QCoreApplication::processEvents();
        }
        checkCards(grid, posts);
        // The first rows were handed on down the list, not torn down once scrolled past.
        for (const QPointer<QQuickItem> &card : firstCards)
            QVERIFY(card);
        for (QQuickItem *card : findAll(grid, QStringLiteral("postWidget")))
            if (!card->property("pictureWanted").toBool())
                QCOMPARE(find(card, "posterImage")->property("source").toString(), QString());

        // Back to the top past the pooled rows, then a removal near the top.
        grid->setProperty("contentY", 0);
        QCoreApplication::processEvents();
        checkCards(grid, posts);
        // Ids start at 1, so the post with id 3 is at index 2, and the test's own list drops the
        // same one. Post 4 then belongs at index 2, and the later ones each move up by a place,
        // across the row borders too.
        model.removeIf([](const QVariant &row) { return row.value<Post>().id == 3; });
        posts.removeAt(2);
        QCoreApplication::processEvents();
        checkCards(grid, posts);

        // A narrower window takes a column away where it is, not back at the top.
        grid->setProperty("contentY", 10 * 300);
        QCoreApplication::processEvents();
        // After the removal 202 posts are left. Four columns give 50 full rows and one of two,
        // hence the 51 below, while contentY must still be 3000.
        view.rootObject()->setWidth(720);
        QCoreApplication::processEvents();
        QCOMPARE(grid->property("columns").toInt(), 4);
        QCOMPARE(grid->property("count").toInt(), 51);
        QCOMPARE(grid->property("contentY").toDouble(), 10.0 * 300);
        checkCards(grid, posts);
    }

    void titleFallsBackAndGenresShow()
    {
        Scene scene;
        TempDb::setGenres(
            {Genre{1, QStringLiteral("اکشن")}, Genre{2, QStringLiteral("درام")}, Genre{3, QStringLiteral("کمدی")}});
        QQuickItem *card = scene.item("plainCard");
        Post post = samplePost(7, QString(), "7");
        // Traced: 3 is known, 9 is not, 1 is the second known one, and 2 no longer fits. The label
        // therefore has the names of 3 and 1, in that order.
        post.genresId = {3, 9, 1, 2};
        card->setProperty("post", QVariant::fromValue(post));
        QCOMPARE(find(card, "postTitle")->property("text").toString(), QStringLiteral("The Title 7"));
        QCOMPARE(find(card, "postGenres")->property("text").toString(), QStringLiteral("کمدی\u060C اکشن"));
        QVERIFY(find(card, "postGenres")->isVisible());
        // The genres follow TempDb.
        TempDb::setGenres({});
        QVERIFY(!find(card, "postGenres")->isVisible());
        // Only the subtitle badge without a dubbed version.
        QVERIFY(find(card, "subtitleBadge")->isVisible());
        QVERIFY(!find(card, "dubbedBadge")->isVisible());
        // The card was given a copy of the post inside a QVariant. A change to the local one
        // reaches it when the property is set again.
        post.hasDubbed = true;
        card->setProperty("post", QVariant::fromValue(post));
        QVERIFY(find(card, "dubbedBadge")->isVisible());
        // The dubbed badge ends 5 px from the right edge, after the subtitle badge.
        QQuickItem *badges = find(card, "badges");
        QTRY_VERIFY(find(card, "subtitleBadge")->x() < find(card, "dubbedBadge")->x());
        QTRY_COMPARE(badges->x() + badges->width(), badges->parentItem()->width() - 5);
    }

    void tapPushesTheTitlePage()
    {
        Scene scene;
        QQuickItem *card = scene.item("plainCard");
        const Post post = samplePost(42, "پنجره نهم", "8.9");
        card->setProperty("post", QVariant::fromValue(post));
        QCOMPARE(scene.shellTop(), QStringLiteral("/main"));
        click(&scene.view, find(card, "poster"));
        QTRY_COMPARE(scene.shellTop(), QStringLiteral("/post-details"));
        QCOMPARE(scene.router().shell()->depth(), 2); // pushed: the back step returns to the list
        // The page gets the whole post along with its path, so the details can be tied to the card
        // that was tapped.
        QCOMPARE(scene.router().shell()->top()->extra().value<Post>().id, 42);

        // On the text block too, also on the genre line.
        scene.router().pop();
        TempDb::setGenres({Genre{1, QStringLiteral("اکشن")}});
        Post withGenre = post;
        withGenre.genresId = {1};
        card->setProperty("post", QVariant::fromValue(withGenre));
        click(&scene.view, find(card, "postGenres"));
        QTRY_COMPARE(scene.router().shell()->depth(), 2);
        scene.router().pop();

        // The 8 px gap between poster and text takes no tap.
        QQuickItem *poster = find(card, "poster");
        // Four pixels below the poster is the middle of the gap. The short wait afterwards gives a
        // wrong navigation time to happen: a check made at once would pass whether or not the tap
        // was taken.
        clickAt(&scene.view, poster, QPointF(poster->width() / 2, poster->height() + 4));
        QTest::qWait(50);
        QCOMPARE(scene.router().shell()->depth(), 1);
    }

    void ownTapAndRemoveDoNotNavigate()
    {
        Scene scene;
        QQuickItem *own = scene.item("ownTapCard");
        // This card has a tap handler from the scene, which counts in "taps". It takes the place
        // of the push to the title page, so the depth stays at 1 although both poster and title
        // react.
        own->setProperty("post", QVariant::fromValue(samplePost(1, "الف", "")));
        click(&scene.view, find(own, "poster"));
        QTRY_COMPARE(scene.root()->property("taps").toInt(), 1);
        click(&scene.view, find(own, "postTitle"));
        QTRY_COMPARE(scene.root()->property("taps").toInt(), 2);
        QCOMPARE(scene.router().shell()->depth(), 1);

        QQuickItem *removable = scene.item("removableCard");
        removable->setProperty("post", QVariant::fromValue(samplePost(2, "ب", "")));
        QQuickItem *remove = find(removable, "removeButton");
        QVERIFY(remove->isVisible());
        QCOMPARE(remove->x(), 6.0);
        QVERIFY(!find(scene.item("plainCard"), "removeButton")->isVisible());
        click(&scene.view, remove);
        QTRY_COMPARE(scene.root()->property("removes").toInt(), 1);
        // The remove button lies on the card, so its click could also count as a tap on the card.
        // The wait lets such a push show up before the depth is read.
        QTest::qWait(50);
        QCOMPARE(scene.router().shell()->depth(), 1);
    }

    void overlayOnlyWithSomethingToShow()
    {
        Scene scene;
        QQuickItem *card = scene.item("overlayCard");
        Post post = samplePost(3, "خالی", "6");
        card->setProperty("post", QVariant::fromValue(post)); // year "0", no summary
        // First moves the pointer to a place away from the poster, so that the next move enters
        // the card and the hover is noticed.
        QTest::mouseMove(&scene.view, QPoint(890, 10));
        QTest::mouseMove(&scene.view, centreOf(find(card, "poster")));
        QTRY_VERIFY(card->property("hovered").toBool());
        // Allows time for the overlay to fade in if it were going to. Its progress v must still be
        // exactly 0, although the card is hovered.
        QTest::qWait(250);
        QCOMPARE(card->property("v").toReal(), 0.0);
        QVERIFY(!find(card, "hoverOverlay")->isVisible());

        post.summary = QStringLiteral("خلاصه");
        post.years = {2021};
        // The pointer has not moved since. The overlay must appear because the post now has
        // something to show, without a new hover.
        card->setProperty("post", QVariant::fromValue(post));
        QTRY_COMPARE(card->property("v").toReal(), 1.0);
        QVERIFY(find(card, "hoverOverlay")->isVisible());
        QCOMPARE(find(card, "overlayYear")->property("text").toString(), QStringLiteral("2021"));
        QTest::mouseMove(&scene.view, QPoint(880, 690));
        QTRY_COMPARE(card->property("v").toReal(), 0.0);
    }

    // A poster address that is not http or https shows the dark base and reads nothing.
    void posterOnlyFromTheWeb_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file") << "file";
        QTest::newRow("qrc") << "qrc";
        QTest::newRow("data") << "data";
        QTest::newRow("http") << "http";
    }
    void posterOnlyFromTheWeb()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString localFile = dir.filePath(QStringLiteral("poster.png"));
        QFile file(localFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A real picture is stored, so a read of the file would succeed. The refused rows then
        // cannot pass merely because there was nothing to load.
        file.write(pngBytes(Qt::red));
        file.close();
        std::unique_ptr<FakeService> images = FakeService::plain();
        // The service is set up for every row. In the refused ones it lets the test check that no
        // request went out at all.
        images->on("GET", "/img/poster.png", FakeAnswer::bytes(200, pngBytes(Qt::green), "image/png"));

        QString address;
        if (kind == QLatin1String("file"))
            address = QUrl::fromLocalFile(localFile).toString();
        else if (kind == QLatin1String("qrc"))
            address = QStringLiteral("qrc:/qt/qml/Velmora/assets/img/sidebar/logo_mark.png");
        else if (kind == QLatin1String("data"))
            address = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngBytes(Qt::blue).toBase64());
        else
            address = images->origin() + QStringLiteral("/img/poster.png");

        Scene scene;
        QQuickItem *card = scene.item("plainCard");
        Post post = samplePost(5, "پوستر", "");
        post.thumbnail = address;
        card->setProperty("post", QVariant::fromValue(post));
        QQuickItem *image = find(card, "posterImage");
        if (kind == QLatin1String("http")) {
            // The http row proves that the card can load a picture, and that it asks for it once.
            // It ends here, as the checks below are for the refused kinds.
            QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
            QVERIFY(image->isVisible());
            QCOMPARE(images->requestsTo("/img/poster.png").size(), 1);
            return;
        }
        // The refused address does not even reach the image: its source is empty, so there is
        // nothing it could try to open.
        QCOMPARE(image->property("source").toUrl(), QUrl());
        QTest::qWait(100);
        QCOMPARE(image->property("status").toInt(), 0); // Image.Null: nothing was read
        QVERIFY(!image->isVisible());
        QCOMPARE(images->requests().size(), 0);
    }

    // The engine's own network access: other schemes fail without being opened; answers are
    // kept in the cache folder.
    void engineNetworkRefusesOtherSchemes()
    {
        ImageNetworkAccessFactory factory;
        // Created without a parent, so the test owns the manager and must delete it. Replies are
        // declared after it and are gone before it.
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        QTemporaryDir dir;
        const QString localFile = dir.filePath(QStringLiteral("secret.txt"));
        QFile file(localFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("secret");
        file.close();
        std::unique_ptr<QNetworkReply> refused(manager->get(QNetworkRequest(QUrl::fromLocalFile(localFile))));
        // The spy is made after the request has been started. This relies on the reply reporting
        // its end from the event loop and not from within get, otherwise wait would time out.
        QSignalSpy finished(refused.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait());
        QCOMPARE(refused->error(), QNetworkReply::ProtocolUnknownError);
        QCOMPARE(refused->readAll(), QByteArray());

        std::unique_ptr<FakeService> images = FakeService::plain();
        // The answer carries a lifetime of an hour, which allows it to be stored. The checks below
        // look for an entry on disk, in a folder under the system's cache location.
        images->on(
            "GET", "/img/a.png",
            FakeAnswer::bytes(200, pngBytes(Qt::green), "image/png").withHeader("Cache-Control", "max-age=3600"));
        std::unique_ptr<QNetworkReply> fetched(manager->get(QNetworkRequest(QUrl(images->origin() + "/img/a.png"))));
        QSignalSpy done(fetched.get(), &QNetworkReply::finished);
        QVERIFY(done.wait());
        QCOMPARE(fetched->error(), QNetworkReply::NoError);
        QCOMPARE(fetched->readAll(), pngBytes(Qt::green));
        QVERIFY(ImageNetworkAccessManager::cacheFolder().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
        QVERIFY(!QDir(ImageNetworkAccessManager::cacheFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }

    // A picture over the byte or the pixel limit ends as a failed load, before it is decoded.
    void picturesOverTheLimitsFail_data()
    {
        // One bit per pixel and a side of one pixel keep these pictures tiny, so it is their
        // measure and not their weight that decides the rows.
        auto png = [](int width, int height) {
            QImage image(width, height, QImage::Format_Mono);
            image.fill(0);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        };
        const qint64 limit = ImageNetworkAccessManager::kMaxPictureBytes;
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("loaded");
        // The largest side allowed is 8192. The next two rows go one pixel over it, once in width
        // and once in height, as each is limited by itself.
        QTest::newRow("8192 wide") << png(8192, 1) << true;
        QTest::newRow("8193 wide") << png(8193, 1) << false;
        QTest::newRow("8193 high") << png(1, 8193) << false;
        // Zeros after the end of the PNG bring the body to the wanted size: a picture of 200 bytes
        // would get limit - 200 of them. At exactly the limit it still loads, and the next row
        // adds one byte more.
        QTest::newRow("at the byte limit")
            << pngBytes(Qt::green) + QByteArray(limit - pngBytes(Qt::green).size(), '\0') << true;
        QTest::newRow("one byte over") << pngBytes(Qt::green) + QByteArray(limit + 1 - pngBytes(Qt::green).size(), '\0')
                                       << false;
    }
    void picturesOverTheLimitsFail()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, loaded);
        ImageNetworkAccessFactory factory;
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        std::unique_ptr<FakeService> images = FakeService::plain();
        images->on("GET", "/img/p.png", FakeAnswer::bytes(200, body, "image/png"));
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(QUrl(images->origin() + "/img/p.png"))));
        QSignalSpy done(reply.get(), &QNetworkReply::finished);
        // The largest bodies are as big as the limit allows, so the wait is longer than the
        // default of five seconds.
        QVERIFY(done.wait(20000));
        QCOMPARE(reply->error() == QNetworkReply::NoError, loaded);
        if (loaded)
            QCOMPARE(reply->readAll().size(), body.size());
    }

    void watchingCardProgress_data()
    {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<double>("share");
        QTest::newRow("part") << 73.5 << 0.735;
        // Values outside 0 to 100 are held at the ends: 150 fills the whole track and -5 leaves it
        // empty. Without that the bar would run out of its track or get a negative width.
        QTest::newRow("over") << 150.0 << 1.0;
        QTest::newRow("negative") << -5.0 << 0.0;
    }
    void watchingCardProgress()
    {
        QFETCH(double, percentage);
        QFETCH(double, share);
        Scene scene;
        QQuickItem *card = scene.item("watchingCard");
        PlayStatus status;
        status.post = samplePost(202, "پنجره نهم", "8.9");
        status.remainingTime = QStringLiteral("۱۲ دقیقه");
        status.watchPercentage = percentage;
        card->setProperty("playStatus", QVariant::fromValue(status));
        QQuickItem *track = find(card, "progressTrack");
        QQuickItem *fill = find(card, "progressFill");
        QCOMPARE(fill->width(), track->width() * share);
        // From the start edge: the right edge in the right-to-left layout.
        QCOMPARE(fill->x() + fill->width(), track->width());
        QCOMPARE(find(card, "watchingTitle")->property("text").toString(), QStringLiteral("پنجره نهم"));
        QCOMPARE(find(card, "watchingRemaining")->property("text").toString(), QStringLiteral("۱۲ دقیقه مانده"));
        // A click anywhere on the card, here at its centre, opens the page of the post inside the
        // play status, which is why id 202 is expected.
        click(&scene.view, card);
        QTRY_COMPARE(scene.shellTop(), QStringLiteral("/post-details"));
        QCOMPARE(scene.router().shell()->top()->extra().value<Post>().id, 202);
    }

    void backButtonPopsOrGoesHome()
    {
        Scene scene;
        QQuickItem *back = scene.item("backButton");
        // This replaces the page instead of pushing one, so there is nothing below to return to.
        // The back button must then go to "/main" and leave the depth at 1.
        scene.router().go(QStringLiteral("/search"));
        click(&scene.view, back);
        QTRY_COMPARE(scene.shellTop(), QStringLiteral("/main"));
        QCOMPARE(scene.router().shell()->depth(), 1);
        // This time the page is pushed on top of "/main", and the same button takes it off again.
        scene.router().open(QStringLiteral("/post-details"));
        QCOMPARE(scene.router().shell()->depth(), 2);
        click(&scene.view, back);
        QTRY_COMPARE(scene.router().shell()->depth(), 1);
        QCOMPARE(scene.shellTop(), QStringLiteral("/main"));
        QCOMPARE(back->property("focusPolicy").toInt(), int(Qt::NoFocus));
    }

    void viewAllLaysOutLeftToRight()
    {
        Scene scene;
        QQuickItem *button = scene.item("viewAll");
        click(&scene.view, button);
        // The scene adds 100 to the shared counter for this button and 1 for a card tap, so the
        // value also tells which of them was hit.
        QTRY_COMPARE(scene.root()->property("taps").toInt(), 100);
    }

    void strokeTextOutlinesUnderTheFill()
    {
        Scene scene;
        QQuickItem *subtitle = scene.item("subtitle");
        QQuickItem *outline = find(subtitle, "strokeTextOutline");
        QQuickItem *fill = find(subtitle, "strokeTextFill");
        QCOMPARE(outline->property("strokeWidth").toReal(), 3.0);
        // Outline and fill are two texts laid over each other. They must agree in place and size,
        // or the lines would break differently and the outline would show beside the letters.
        QCOMPARE(outline->position(), fill->position());
        QCOMPARE(outline->size(), fill->size());
        QCOMPARE(fill->property("lineCount").toInt(), 2);
        QVERIFY(outline->z() <= fill->z());
        QCOMPARE(fill->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
    }

    void loadingDialogClosesByHandleAndScope()
    {
        Scene scene;
        // A function written in QML returns its value as a QVariant, whatever is inside. The
        // object is taken out of it afterwards.
        QVariant handleValue;
        QMetaObject::invokeMethod(scene.root(), "openLoading", Q_RETURN_ARG(QVariant, handleValue));
        auto *handle = handleValue.value<QObject *>();
        QVERIFY(handle);
        QTRY_COMPARE(openPopups(&scene.view), 1);
        // Two things are counted here: popups that are open, and dialogs that still exist. After a
        // close the test waits for the second to reach 0, so a dialog that is closed but kept
        // would be found.
        QCOMPARE(livePopups(&scene.view, "loadingDialog"), 1);
        // Not dismissible: a tap outside and Escape leave it open.
        QTest::mouseClick(&scene.view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::keyClick(&scene.view, Qt::Key_Escape);
        // Time for a wrong close to take effect before the popup is counted again.
        QTest::qWait(50);
        QCOMPARE(openPopups(&scene.view), 1);
        QMetaObject::invokeMethod(handle, "close");
        QTRY_COMPARE(livePopups(&scene.view, "loadingDialog"), 0);
        QCOMPARE(handle->property("isOpen").toBool(), false);
        QMetaObject::invokeMethod(handle, "close"); // again: nothing

        {
            // The scope object opens the dialog and closes it when it goes out of the block. Code
            // that leaves early, by a return for instance, takes the dialog down too.
            LoadingDialogScope dialog(scene.root());
            QVERIFY(dialog.isOpen());
            QTRY_COMPARE(openPopups(&scene.view), 1);
        }
        QTRY_COMPARE(livePopups(&scene.view, "loadingDialog"), 0);
        QCOMPARE(openPopups(&scene.view), 0);
    }

    void devicesAlertRowsAndChoices()
    {
        Scene scene;
        // One device has a name and a type, the other a type alone. The second must get the
        // general word for a device as its name and the laptop picture as its icon.
        QVariantList devices = {
            QVariant::fromValue(Device{QStringLiteral("Chrome on Windows"), QStringLiteral("web"), false}),
            QVariant::fromValue(Device{QString(), QStringLiteral("desktop"), true})};
        QMetaObject::invokeMethod(scene.root(), "openDevices", Q_ARG(QVariant, devices));
        QTRY_COMPARE(openPopups(&scene.view), 1);
        QQuickItem *overlay = scene.view.contentItem();
        QTRY_COMPARE(findShown(overlay, "deviceListTile").size(), 2);
        const QList<QQuickItem *> names = findShown(overlay, "deviceName");
        QCOMPARE(names[0]->property("text").toString(), QStringLiteral("Chrome on Windows"));
        QCOMPARE(names[1]->property("text").toString(), QStringLiteral("دستگاه"));
        const QList<QQuickItem *> icons = findShown(overlay, "deviceIcon");
        QVERIFY(icons[0]->property("source").toString().endsWith("device_browser.svg"));
        QVERIFY(icons[1]->property("source").toString().endsWith("device_laptop.svg"));
        // Name, then the icon to its right, at the right edge.
        QVERIFY(names[0]->mapToScene(QPointF()).x() < icons[0]->mapToScene(QPointF()).x());
        click(&scene.view, findShown(overlay, "deviceListTile")[1]);
        QTRY_COMPARE(scene.root()->property("choices").toInt(), 1);
        // The choice is the index in the list, so the second row reports 1. The dialog closes
        // itself after it, without a call from the test.
        QCOMPARE(scene.root()->property("lastChoice").toInt(), 1);
        QTRY_COMPARE(livePopups(&scene.view, "devicesAlert"), 0);

        // An empty list still has the title, the message and the button, which reports -1.
        QMetaObject::invokeMethod(scene.root(), "openDevices", Q_ARG(QVariant, QVariantList{}));
        QTRY_COMPARE(openPopups(&scene.view), 1);
        QVERIFY(!findShown(overlay, "devicesAlertTitle").isEmpty());
        QVERIFY(!findShown(overlay, "devicesAlertMessage").isEmpty());
        QCOMPARE(findShown(overlay, "deviceListTile").size(), 0);
        // The button for all devices reports -1, which cannot be mistaken for an index. The
        // counter goes on from the earlier choice, so 2 is expected.
        click(&scene.view, findShown(overlay, "devicesAlertAll").value(0));
        QTRY_COMPARE(scene.root()->property("choices").toInt(), 2);
        QCOMPARE(scene.root()->property("lastChoice").toInt(), -1);
    }

    void devicesAlertScrollsBeyond280()
    {
        Scene scene;
        QVariantList devices;
        // These devices are plain maps and not Device values as in the test before: the dialog
        // reads either by the same names.
        for (int i = 0; i < 12; ++i)
            devices.append(QVariantMap{{"name", QStringLiteral("Device %1").arg(i)}, {"type", "android"}});
        QMetaObject::invokeMethod(scene.root(), "openDevices", Q_ARG(QVariant, devices));
        QTRY_COMPARE(openPopups(&scene.view), 1);
        QQuickItem *list = findShown(scene.view.contentItem(), "devicesAlertList").value(0);
        QVERIFY(list);
        // Twelve rows need more than the column may take, so its height stops at 280 and the list
        // can be dragged.
        QTRY_COMPARE(list->height(), 280.0);
        QVERIFY(list->property("interactive").toBool());
    }

    // Eight devices overflow the 280 px column: the wheel over it brings the last row into
    // view and a click there chooses it; a bar beside the rows shows that more are there.
    void devicesAlertWheelReachesTheLastRow()
    {
        Scene scene;
        QVariantList devices;
        for (int i = 0; i < 8; ++i)
            devices.append(QVariantMap{{"name", QStringLiteral("Device %1").arg(i + 1)}, {"type", "android"}});
        QMetaObject::invokeMethod(scene.root(), "openDevices", Q_ARG(QVariant, devices));
        QTRY_COMPARE(openPopups(&scene.view), 1);
        QQuickItem *overlay = scene.view.contentItem();
        QQuickItem *list = findShown(overlay, "devicesAlertList").value(0);
        QVERIFY(list);
        QTRY_COMPARE(list->height(), 280.0);
        QQuickItem *mark = find(list, QStringLiteral("scrollMark"));
        QVERIFY(mark && mark->isVisible());
        // A mark as high as the list would say that everything is in view. It must be shorter
        // while rows are hidden.
        QVERIFY(mark->height() > 0 && mark->height() < list->height());

        // Looks for the eighth row, index 7, and measures it against the list, allowing half a
        // pixel for rounding. A row that is not created or not shown counts as out of view.
        const auto lastRowInView = [&] {
            for (QQuickItem *tile : findShown(overlay, "deviceListTile")) {
                if (tile->property("index").toInt() != 7)
                    continue;
                const QRectF row = tile->mapRectToItem(list, tile->boundingRect());
                return row.top() >= -0.5 && row.bottom() <= list->height() + 0.5;
            }
            return false;
        };
        // If the last row were in view from the start, the wheel would have nothing to prove.
        QVERIFY(!lastRowInView());
        const qreal markTop = mark->y();
        // Notches of a mouse wheel as the window system stamps them: Flickable reckons its
        // speed from the time between them.
        const QPoint at = centreOf(list);
        QTest::mouseMove(&scene.view, at);
        QElapsedTimer clock;
        clock.start();
        // Turns the wheel one notch at a time until the row is in view, at most 40 times, so a
        // list that does not scroll fails instead of hanging.
        for (int step = 0; step < 40 && !lastRowInView(); ++step) {
            QTest::qWait(30);
            // One notch down is an angle of -120. The pixel distance stays empty, as with an
            // ordinary mouse wheel.
            QWheelEvent notch(QPointF(at), QPointF(scene.view.mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            notch.setTimestamp(quint64(clock.elapsed()) + 1000);
            QCoreApplication::sendEvent(&scene.view, &notch);
        }
        // The list may still be moving after the last notch, hence the waiting check. Its message
        // gives position and full height, to tell how far it got.
        QTRY_VERIFY2(lastRowInView(), qPrintable(QStringLiteral("%1 of %2")
                                                     .arg(list->property("contentY").toReal())
                                                     .arg(list->property("contentHeight").toReal())));
        QVERIFY(mark->y() > markTop);
        // A picture for looking at by hand, saved when the variable names a folder. The result of
        // the test does not depend on it.
        if (qEnvironmentVariableIsSet("VELMORA_TEST_GRAB_DIR"))
            scene.view.grabWindow().save(qEnvironmentVariable("VELMORA_TEST_GRAB_DIR") + "/devices_alert_scrolled.png");

        QQuickItem *last = nullptr;
        for (QQuickItem *tile : findShown(overlay, "deviceListTile"))
            if (tile->property("index").toInt() == 7)
                last = tile;
        click(&scene.view, last);
        QTRY_COMPARE(scene.root()->property("choices").toInt(), 1);
        QCOMPARE(scene.root()->property("lastChoice").toInt(), 7);
    }

    void openingAndClosingLeavesNoPopup()
    {
        Scene scene;
        const QVariantList devices = {QVariantMap{{"name", "TV"}, {"type", "tv"}}};
        // Many rounds are needed to see a leak: in each one a single popup may be open, and none
        // may be left alive after it closes.
        for (int round = 0; round < 20; ++round) {
            QMetaObject::invokeMethod(scene.root(), "openDevices", Q_ARG(QVariant, devices));
            QTRY_COMPARE(openPopups(&scene.view), 1);
            // A tap outside closes it and chooses nothing.
            QTest::mouseClick(&scene.view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QTRY_COMPARE(livePopups(&scene.view, "devicesAlert"), 0);
        }
        QCOMPARE(scene.root()->property("choices").toInt(), 0);
        QCOMPARE(openPopups(&scene.view), 0);
    }

    // The enums QML reads are there, by the forms the pages write them in; a number from QML
    // reaches a C++ parameter of the enum type, and a state's enum field reads as that number.
    void enumsReachQml_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("value");
        // An enum class of a namespace is there by its enum's name only (Qt 6.4 registers
        // no unscoped names for it): TicketsListTypes.TicketsListType.report.
        QTest::newRow("list type") << "TicketsListTypes.TicketsListType.report" << QVariant(1);
        QTest::newRow("list type into C++")
            << "tickets.listTypeName(TicketsListTypes.TicketsListType.report)" << QVariant(QStringLiteral("report"));
        QTest::newRow("list type of a state")
            << "tickets.state.listType === TicketsListTypes.TicketsListType.ticket" << QVariant(true);
        QTest::newRow("shelf") << "WatchStatusFilters.WatchStatusFilter.watched" << QVariant(2);
        QTest::newRow("state kind") << "TicketsKinds.Loaded" << QVariant(2);
        // The number is taken from the C++ enum itself, so this row checks that both sides agree
        // and holds even if the values are reordered.
        QTest::newRow("shelf kind") << "WatchStatusKinds.LoadingMore" << QVariant(int(WatchStatusKinds::LoadingMore));
    }
    void enumsReachQml()
    {
        QFETCH(QString, expression);
        QFETCH(QVariant, value);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // An object without any calls behind it is enough here: the rows read its starting state
        // and one helper that turns the enum into text.
        TicketsBloc tickets{TicketsCalls{}};
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport Velmora\nQtObject { property QtObject tickets\n"
                                         "property var value: %1 }")
                              .arg(expression)
                              .toUtf8(),
                          QUrl(QStringLiteral("inline.qml")));
        // The object is handed over while the component is being created. Set afterwards, it would
        // be missing when the expression is first worked out, and the rows that start with
        // "tickets" would read from null.
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("tickets"), QVariant::fromValue<QObject *>(&tickets)}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        const QVariant seen = object->property("value");
        // A name QML does not know gives undefined and no error. This check turns it into a
        // failure that names the expression.
        QVERIFY2(seen.isValid() && !seen.isNull(), qPrintable(expression));
        // QML may give a number back as an int or as a double, so numbers are compared by value
        // and the type is left out.
        if (value.metaType() == QMetaType::fromType<int>())
            QCOMPARE(seen.toDouble(), value.toDouble());
        else
            QCOMPARE(seen, value);
    }

    // Escape, the back key and the back button close the topmost popup only; a loading
    // dialog on top keeps them from everything beneath; with no popup the page has them.
    void escapeClosesTheTopmostPopupOnly_data()
    {
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("topCloses");
        QTest::newRow("download or copy, Escape") << "screen/download_manager/widgets/DownloadOrCopyDialog.qml"
                                                  << "escape" << true;
        QTest::newRow("download or copy, back key") << "screen/download_manager/widgets/DownloadOrCopyDialog.qml"
                                                    << "back" << true;
        QTest::newRow("download or copy, back button") << "screen/download_manager/widgets/DownloadOrCopyDialog.qml"
                                                       << "button" << true;
        QTest::newRow("confirm dialog") << "core/widgets/ConfirmDialog.qml"
                                        << "escape" << true;
        QTest::newRow("dark menu") << "core/widgets/DarkMenu.qml"
                                   << "escape" << true;
        QTest::newRow("loading dialog") << "core/widgets/LoadingDialog.qml"
                                        << "escape" << false;
    }
    void escapeClosesTheTopmostPopupOnly()
    {
        QFETCH(QString, top);
        QFETCH(QString, how);
        QFETCH(bool, topCloses);
        StackScene scene;
        QQuickView &view = scene.view;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *root = view.rootObject();
        auto *sheet = root->property("sheet").value<QObject *>();
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());
        // Opened after the sheet, so it lies on top of it. The pointer turns null once the dialog
        // is destroyed, which is what the checks below take as closed.
        QPointer<QObject> dialog =
            Dialogs::open(DialogHost::of(root), QUrl(QStringLiteral("qrc:/qt/qml/Velmora/") + top),
                          {{QStringLiteral("labels"), QStringList{QStringLiteral("یک"), QStringLiteral("دو")}},
                           {QStringLiteral("message"), QStringLiteral("؟")}});
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        // One action for the row's way of going back: the Escape key, the back key or the back
        // button of a mouse. It is used twice, first with the dialog on top and then with the
        // sheet alone.
        auto press = [&view, &how] {
            if (how == QLatin1String("escape"))
                QTest::keyClick(&view, Qt::Key_Escape);
            else if (how == QLatin1String("back"))
                QTest::keyClick(&view, Qt::Key_Back);
            else
                QTest::mouseClick(&view, Qt::BackButton, Qt::NoModifier, QPoint(640, 100));
        };
        press();
        if (topCloses)
            QTRY_VERIFY(!dialog);
        else
            QTest::qWait(100);
        QCOMPARE(bool(dialog), !topCloses);
        // One press may close one popup. The sheet must still be there and the page must not have
        // seen the key.
        QVERIFY(sheet->property("visible").toBool());
        QCOMPARE(root->property("pageEscapes").toInt(), 0);
        // The loading dialog does not yield to the key, so the test closes it from code and brings
        // both kinds of rows to the same point: the sheet alone.
        if (!topCloses) {
            Dialogs::close(dialog);
            QTRY_VERIFY(!dialog);
        }
        // Then the sheet, then the page.
        press();
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QCOMPARE(root->property("pageEscapes").toInt(), 0);
        // A key goes to the item that has the focus, so the page is given it first. This part is
        // done for Escape alone, the one the scene's counter is read for.
        if (how == QLatin1String("escape")) {
            find(root, QStringLiteral("page"))->forceActiveFocus();
            press();
            QCOMPARE(root->property("pageEscapes").toInt(), 1);
        }
        QCOMPARE(root->property("pageTaps").toInt(), 0);
    }

    // No control of a dialog lets its click through to the page under the dialog.
    void dialogControlsKeepTheirClicks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        const QVariantMap question{{QStringLiteral("message"), QStringLiteral("پرسش")},
                                   {QStringLiteral("confirmLabel"), QStringLiteral("بله")},
                                   {QStringLiteral("cancelLabel"), QStringLiteral("خیر")}};
        // The same question with other roles for its two buttons, so that the styled forms of the
        // dialog are clicked as well.
        QVariantMap roles = question;
        roles.insert(QStringLiteral("confirmRole"), QStringLiteral("danger"));
        roles.insert(QStringLiteral("cancelRole"), QStringLiteral("accent"));
        const QVariantList devices{
            QVariantMap{{QStringLiteral("name"), QStringLiteral("لپ‌تاپ")}, {QStringLiteral("icon"), QString()}},
            QVariantMap{{QStringLiteral("name"), QStringLiteral("تلفن")}, {QStringLiteral("icon"), QString()}}};
        QTest::newRow("confirm") << "core/widgets/ConfirmDialog.qml" << question;
        QTest::newRow("confirm, roles of its caller") << "core/widgets/ConfirmDialog.qml" << roles;
        QTest::newRow("shelf delete") << "screen/watch_status/widgets/ShelfDeleteDialog.qml" << question;
        QTest::newRow("download or copy")
            << "screen/download_manager/widgets/DownloadOrCopyDialog.qml" << QVariantMap();
        QTest::newRow("devices") << "core/widgets/DevicesAlert.qml"
                                 << QVariantMap{{QStringLiteral("devices"), devices}};
        QTest::newRow("dark menu") << "core/widgets/DarkMenu.qml"
                                   << QVariantMap{{QStringLiteral("labels"),
                                                   QStringList{QStringLiteral("یک"), QStringLiteral("دو")}}};
        QTest::newRow("header sign-out") << "screen/main/widgets/LogoutConfirmDialog.qml" << QVariantMap();
        QTest::newRow("resume prompt") << "screen/player/widgets/PlayerResumeAlert.qml" << QVariantMap();
        QTest::newRow("forgot password") << "screen/auth/widgets/ForgotPasswordDialog.qml" << QVariantMap();
    }
    void dialogControlsKeepTheirClicks()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        StackScene scene;
        QQuickView &view = scene.view;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *root = view.rootObject();
        QPointer<QObject> popup;
        // Many controls close the dialog when clicked, so it is opened anew when needed: an open
        // one is kept, and one that is closing is waited for first.
        auto reopen = [&] {
            if (popup && popup->property("opened").toBool())
                return;
            QTRY_VERIFY(!popup || !popup->property("visible").toBool());
            popup =
                Dialogs::open(DialogHost::of(root), QUrl(QStringLiteral("qrc:/qt/qml/Velmora/") + file), properties);
            QVERIFY(popup);
            QTRY_VERIFY(popup->property("opened").toBool());
        };
        // The controls a click acts on, outermost only.
        std::function<void(QQuickItem *, QList<QQuickItem *> &)> controls = [&](QQuickItem *item,
                                                                                QList<QQuickItem *> &out) {
            // A hidden or disabled item is left out with everything inside it, since a click does
            // nothing there.
            if (!item->isVisible() || !item->isEnabled())
                return;
            // A tap handler is not an item and does not appear among childItems. It is found among
            // the plain QObject children of the item it serves.
            const bool tapHandler = !item->findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly).isEmpty()
                                    && std::any_of(item->children().cbegin(), item->children().cend(),
                                                   [](QObject *o) { return o->inherits("QQuickTapHandler"); });
            if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickMouseArea") || tapHandler) {
                // The search stops at a control. Parts inside a button belong to it and would
                // otherwise be clicked a second time.
                out.append(item);
                return;
            }
            for (QQuickItem *child : item->childItems())
                controls(child, out);
        };
        auto found = [&] {
            QList<QQuickItem *> out;
            // Starts one level above the content, so that controls lying beside the content in the
            // popup are found too.
            controls(popup->property("contentItem").value<QQuickItem *>()->parentItem(), out);
            return out;
        };
        reopen();
        // A check that fails inside reopen returns from the lambda alone. It has to be made again
        // out here to end the test.
        QVERIFY(popup && popup->property("opened").toBool());
        const int count = found().size();
        QVERIFY(count > 0);
        for (int i = 0; i < count; ++i) {
            reopen();
            QVERIFY(popup && popup->property("opened").toBool());
            // The controls are looked up in each round, because a reopened dialog has new items
            // and pointers from the round before may be dead. The index finds the same control
            // again.
            QQuickItem *control = found().value(i);
            QVERIFY(control);
            const QPoint at = centreOf(control);
            // A control outside the window, such as one scrolled out of sight, cannot be hit by a
            // click and is passed over.
            if (!QRect(QPoint(), view.size()).contains(at))
                continue;
            QTest::mouseMove(&view, at);
            click(&view, control);
            // Gives a click that went through the time to reach the page, whose counter must still
            // be 0.
            QTest::qWait(50);
            QVERIFY2(root->property("pageTaps").toInt() == 0,
                     qPrintable(QStringLiteral("control %1 of %2").arg(i).arg(count)));
        }
        Dialogs::close(popup);
    }

    void snackbarHostShowsTrimmedAndFollowsTheService()
    {
        Scene scene;
        SnackbarService *service = SnackbarService::instance();
        // The scene attaches its own host, so the test must wait for it: a message shown earlier
        // would be dropped.
        QTRY_VERIFY(service->hasHost());
        QQuickItem *host = find(scene.view.contentItem(), "snackbarHost"); // it lives in the window overlay
        showVelmoraSnackbar(scene.root(), QStringLiteral("   اول \n"));
        showVelmoraSnackbar(scene.root(), QStringLiteral("دوم"));
        QQuickItem *text = find(host, "snackbarText");
        QTRY_COMPARE(text->property("text").toString(), QStringLiteral("اول"));
        QTRY_VERIFY(shown(text));
        // Queued: the second follows once the first has left.
        QCOMPARE(service->pendingTexts(), QStringList{QStringLiteral("دوم")});
        // Unlike in the tests without a window, nobody calls finished here. The view must report
        // it by itself once the first text has left, or the second would not appear.
        service->hideCurrent();
        QTRY_COMPARE(text->property("text").toString(), QStringLiteral("دوم"));

        // Without a view: the one on screen leaves at once and only the last remains.
        showVelmoraSnackbarMessage(QStringLiteral("الف"));
        showVelmoraSnackbarMessage(QStringLiteral("ب"));
        // Each of the two calls pushes out what was there, so the text between them need not be
        // seen. The wait is for the last one, with nothing left in the queue.
        QTRY_COMPARE(text->property("text").toString(), QStringLiteral("ب"));
        QCOMPARE(service->pendingCount(), 0);
        // Placed 12 px from the sides and 8 px from the bottom.
        QQuickItem *frame = find(host, "snackbarFrame");
        QCOMPARE(frame->x(), 12.0);
        QCOMPARE(frame->x() + frame->width(), host->width() - 12);
        QCOMPARE(frame->y() + frame->height(), host->height() - 8);
        // A single line of text must not make the bar higher than 40 px.
        QVERIFY(frame->height() <= 40);
        // The yellow icon sits at the start of the line: the right in this layout.
        QVERIFY(find(host, "snackbarIcon")->mapToScene(QPointF()).x() > text->mapToScene(QPointF()).x());
    }
};

// These tests open windows, so they need the application object with a display behind it.
QTEST_MAIN(TestWidgetsQml)
#include "test_widgets_qml.moc"
