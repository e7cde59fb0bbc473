// The watchlist, recently viewed, requests, support and ticket pages in the application
// view under Xvfb over the sample service's endpoints, signed in (screenshots), and a reply
// that looks like HTML shown as its characters without reaching the address it names.
#include "repository/repository_fixture.h"
#include "screen/main/shell_scene.h"
#include "screen/recently_viewed/bloc/recently_viewed_bloc.h"
#include "screen/requests/bloc/requests_bloc.h"
#include "screen/tickets/bloc/ticket_details_bloc.h"
#include "screen/tickets/bloc/tickets_bloc.h"
#include "screen/watch_status/bloc/watch_status_bloc.h"
#include "screen/watchlist/bloc/watchlist_bloc.h"
#include "support/focus_marks.h"
#include "support/quick_items.h"
#include "support/sample_endpoints.h"
#include "support/screenshots.h"

#include "core/router.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <QtQml/qqmlextensionplugin.h>

// Both modules are linked statically; the style's needs its own reference, or selecting it by name
// could find nothing.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(VelmoraStylePlugin)

using namespace QuickItems;

// Each test gets its own service, storage and signed-in session from init(), so it may replace
// single endpoints without touching the next test. It then opens the shell with registerPages()
// and checks two sides: what the window shows, through findShown() and shown(), and what reached
// the service, through requestLines().
class TestCollectionPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;
    // A second server beside the API. Its origin goes into the sample answers and the signed-in
    // user, so it has to run before either is set up.
    std::unique_ptr<FakeService> storage;

    // Gives the shell real blocs over the fixture's repositories, so a click goes all the way to
    // the fake service. Endpoints a test wants changed are set before the scene opens its page.
    void registerPages(Locator &registry)
    {
        // The factories capture these raw pointers, which the fixture owns. They stay valid
        // because a scene is a local of its test and ends before cleanup() resets the fixture.
        VideoRepository *video = f->video.get();
        UserRepository *user = f->user.get();
        TicketRepository *tickets = f->tickets.get();
        registry.makeWatchlistBloc = [video] { return std::make_unique<WatchlistBloc>(WatchlistCalls::over(video)); };
        registry.makeRecentlyViewedBloc = [video] {
            return std::make_unique<RecentlyViewedBloc>(RecentlyViewedCalls::over(video));
        };
        registry.makeRequestsBloc = [user] { return std::make_unique<RequestsBloc>(RequestsCalls::over(user)); };
        registry.makeTicketsBloc = [tickets] {
            TicketsCalls calls = TicketsCalls::over(tickets);
            // Reports success without opening anything, so a link in a test cannot start a
            // browser.
            calls.openExternally = [](const QUrl &) { return true; };
            return std::make_unique<TicketsBloc>(calls);
        };
        registry.makeWatchStatusBloc = [user] {
            return std::make_unique<WatchStatusBloc>(WatchStatusCalls::over(user));
        };
        registry.makeTicketDetailsBloc = [tickets] {
            return std::make_unique<TicketDetailsBloc>(TicketDetailsCalls::over(tickets));
        };
    }
    // The page on top of the window or of the shell, and what it was opened with.
    static RouteEntry *topEntry(ShellScene &scene)
    {
        // A page on the root stack counts only if its path is the current location. Otherwise the
        // current page lies inside the shell, and the shell's own stack has the entry.
        RouteEntry *top = scene.router().root()->top();
        if (top && top->path() == scene.router().location())
            return top;
        return scene.router().shell()->top();
    }
    // Searches from the window's content item instead of the scene's root, because dialogs and
    // popup rows are drawn in an overlay outside the page. Gives null when nothing of that name is
    // visible.
    static QQuickItem *overlayShown(ShellScene &scene, const char *name)
    {
        return findShown(scene.view.contentItem(), QString::fromLatin1(name)).value(0);
    }
    // The shelf question answered yes or no; the dialog is gone afterwards.
    static void answer(ShellScene &scene, bool yes)
    {
        QQuickItem *button = nullptr;
        // The lookup is part of the waited condition, so it is repeated until the dialog's button
        // exists and is visible.
        QTRY_VERIFY((button = overlayShown(scene, yes ? "shelfDeleteConfirm" : "shelfDeleteCancel")));
        click(&scene.view, button);
        // A dialog still closing could take the next click meant for the page, so its end is
        // awaited.
        QTRY_VERIFY(!overlayShown(scene, "shelfDeleteDialog"));
    }
    // The paths asked with method, below the API root.
    QStringList requestLines(const QByteArray &method) const
    {
        // Lists the requests in the order they arrived, repeats included, so callers can count
        // them as well as compare them.
        QStringList lines;
        for (const FakeRequest &request : f->api->requests())
            if (request.method == method)
                lines << QString::fromUtf8(request.path).remove(QRegularExpression(QStringLiteral("^/api(?=/)")));
        // Only a leading "/api" followed by a slash is cut, and the slash stays:
        // "/api/ticket/list" becomes "/ticket/list".
        return lines;
    }
    // Waits for a visible item of that name. On a timeout the test is marked failed and null is
    // returned.
    QQuickItem *shown(ShellScene &scene, const char *name)
    {
        QQuickItem *item = nullptr;
        // The waiting macro returns without a value when it fails, which a function returning a
        // pointer cannot do; the lambda takes that return.
        [&] { QTRY_VERIFY((item = findShown(scene.root(), QString::fromLatin1(name)).value(0))); }();
        return item;
    }

private Q_SLOTS:
    // The application's own style and fonts, so the pictures show what a user sees.
    void initTestCase()
    {
        prepareViews();
        // The style has to be chosen before the first QML that uses Qt Quick Controls is loaded; a
        // later choice has no effect.
        QQuickStyle::setStyle(QStringLiteral("VelmoraStyle"));
    }
    // The order matters: the old session goes first, the storage must have an origin before the
    // endpoints and the user are built with it, and signing in comes last.
    void init()
    {
        resetSession();
        f = std::make_unique<RepositoryFixture>();
        storage = FakeService::plain();
        installSampleStorage(*storage);
        // An empty list is the expected result; comparing with it, rather than testing for
        // emptiness, prints the entries on a failure.
        QCOMPARE(installSampleEndpoints(*f->api, storage->origin()), QStringList());
        TempDb::apiKey = QStringLiteral("sample-key");
        signInSampleUser(storage->origin());
    }
    // The test's scene is gone by now, so no bloc still uses the repositories released here. The
    // session is reset last, so the next test starts signed out.
    void cleanup()
    {
        storage.reset();
        f.reset();
        resetSession();
    }

    // Goes through five pages in one window, so each is also opened on top of what the previous
    // one left behind. Counts are checked before each picture, so it is not taken of a page still
    // loading.
    void pagesOverTheSampleService()
    {
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 800));

        scene.go(QStringLiteral("/watchlist"));
        QQuickItem *watchlist = shown(scene, "watchlistScreen");
        QTRY_VERIFY(findShown(watchlist, QStringLiteral("watchlistCard")).size() > 0);
        // Enabled once no further page is on its way.
        QTRY_VERIFY(find(watchlist, "shelfClearAll")->isEnabled());
        QTest::qWait(400); // pictures
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("collections_watchlist"));

        scene.go(QStringLiteral("/recently-viewed"));
        QQuickItem *recent = shown(scene, "recentlyViewedScreen");
        QTRY_VERIFY(findShown(recent, QStringLiteral("recentlyViewedCard")).size() > 0);
        QTest::qWait(400);
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("collections_recently_viewed"));

        scene.go(QStringLiteral("/requests"));
        QQuickItem *requests = shown(scene, "requestsScreen");
        QTRY_VERIFY(findShown(requests, QStringLiteral("requestRow")).size() == 2);
        const QList<QQuickItem *> rows = findShown(requests, QStringLiteral("requestRow"));
        // Of the two requests only the first offers the watch button; the second must hide it
        // rather than show a button that leads nowhere.
        QVERIFY(find(rows.at(0), "rowWatch")->isVisible());
        QVERIFY(!find(rows.at(1), "rowWatch")->isVisible());
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("collections_requests"));

        scene.go(QStringLiteral("/tickets"));
        QQuickItem *tickets = shown(scene, "ticketsScreen");
        QTRY_VERIFY(findShown(tickets, QStringLiteral("ticketRow")).size() == 2);
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("collections_tickets"));

        scene.go(QStringLiteral("/ticket-details"), QVariantMap{{QStringLiteral("id"), 41}});
        QQuickItem *chat = shown(scene, "ticketDetailsScreen");
        QTRY_VERIFY(findShown(chat, QStringLiteral("messageBubble")).size() == 3);
        // This conversation is open, so the composer shows. A closed one has a banner in its
        // place.
        QVERIFY(findShown(chat, QStringLiteral("composerBar")).size() == 1);
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("collections_ticket_chat"));
    }

    // Every removal on the watchlist and recently viewed asks first: yes sends it once, no
    // sends nothing and keeps the cards.
    void removalsAskFirst_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("button"); // in the card, or the header's clear-all
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QStringList>("sent");
        // Every removal appears twice, which makes six rows. The "no" rows expect an empty list of
        // requests.
        for (bool yes : {true, false}) {
            const char *answer = yes ? ": yes" : ": no";
            QTest::addRow("watchlist, one title%s", answer)
                << "/watchlist"
                << "watchlistCard"
                << "removeButton" << yes << QByteArray("POST")
                << (yes ? QStringList{"/watchlist/101/remove"} : QStringList{});
            QTest::addRow("recently viewed, one title%s", answer)
                << "/recently-viewed"
                << "recentlyViewedCard"
                << "recentlyViewedRemove" << yes << QByteArray("DELETE")
                << (yes ? QStringList{"/recently_viewed/202/delete"} : QStringList{});
            // Clearing everything is one request with 0 in the place of the title's id, unlike the
            // watchlist, which is cleared title by title.
            QTest::addRow("recently viewed, all%s", answer)
                << "/recently-viewed"
                << "recentlyViewedCard"
                << "shelfClearAll" << yes << QByteArray("DELETE")
                << (yes ? QStringList{"/recently_viewed/0/delete"} : QStringList{});
        }
    }
    void removalsAskFirst()
    {
        QFETCH(QString, location);
        QFETCH(QString, card);
        QFETCH(QString, button);
        QFETCH(bool, yes);
        QFETCH(QByteArray, method);
        QFETCH(QStringList, sent);
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 800));
        scene.go(location);
        QTRY_VERIFY(findShown(scene.root(), card).size() > 0);
        // Counted before the click, as the measure for "unchanged" and "fewer" below.
        const int cards = findShown(scene.root(), card).size();
        // The clear-all button belongs to the header and is searched in the whole scene. A remove
        // button exists in every card, so it is searched inside the first card only.
        QQuickItem *target = button == QLatin1String("shelfClearAll")
                                 ? findShown(scene.root(), button).value(0)
                                 : findShown(findShown(scene.root(), card).first(), button).value(0);
        QVERIFY(target);
        QTRY_VERIFY(target->isEnabled()); // clear-all waits for a further page on its way
        click(&scene.view, target);
        answer(scene, yes);
        // For "no" the expected list is empty, so this passes at once. The wait and second
        // comparison after it are what would catch a request sent anyway, or a removal sent twice.
        QTRY_COMPARE(requestLines(method), sent);
        QTest::qWait(200);
        QCOMPARE(requestLines(method), sent);
        // Three outcomes: a refusal keeps the number of cards, clear-all leaves none, and a single
        // removal leaves fewer than before.
        if (!yes)
            QCOMPARE(findShown(scene.root(), card).size(), cards);
        else if (button == QLatin1String("shelfClearAll"))
            QTRY_VERIFY(findShown(scene.root(), card).isEmpty());
        else
            QTRY_VERIFY(findShown(scene.root(), card).size() < cards);
    }

    // Only a removal in flight dims its entry: an entry without an id is not taken for the
    // idle state's empty marker.
    void recentlyViewedDimsOnlyARemoval()
    {
        nlohmann::json entries = nlohmann::json::parse(fixture(QStringLiteral("play_status.json")).toStdString());
        // An entry whose id is 0 has the value that could be confused with "nothing is being
        // removed"; it must not look dimmed while the page is idle or while the other entry is
        // removed.
        entries[1]["id"] = 0;
        f->api->on("GET", QStringLiteral("/recently_viewed"), envelope(QByteArray::fromStdString(entries.dump())));
        // The answer takes 800 ms, so the removal stays in flight long enough to see the dimmed
        // card and take its picture.
        f->api->on("DELETE", QStringLiteral("/recently_viewed/202/delete"),
                   envelope("null").after(std::chrono::milliseconds(800)));
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 800));
        scene.go(QStringLiteral("/recently-viewed"));
        QTRY_COMPARE(findShown(scene.root(), QStringLiteral("recentlyViewedCard")).size(), 2);
        // The two items are kept, so the checks below look at the same cards before and during the
        // removal.
        const QList<QQuickItem *> cards = findShown(scene.root(), QStringLiteral("recentlyViewedCard"));
        QCOMPARE(cards.at(0)->opacity(), 1.0);
        QCOMPARE(cards.at(1)->opacity(), 1.0);
        click(&scene.view, findShown(cards.at(0), QStringLiteral("recentlyViewedRemove")).value(0));
        answer(scene, true);
        // The dimmed card is the one whose removal is in flight; the entry with id 0 keeps its
        // full opacity beside it.
        QTRY_COMPARE(cards.at(0)->opacity(), 0.45);
        QCOMPARE(cards.at(1)->opacity(), 1.0);
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("collections_recently_viewed_removing"));
        // Once the delayed answer is in, the entry is gone and the remaining card, the one with id
        // 0, is still undimmed.
        QTRY_COMPARE(findShown(scene.root(), QStringLiteral("recentlyViewedCard")).size(), 1);
        QCOMPARE(findShown(scene.root(), QStringLiteral("recentlyViewedCard")).first()->opacity(), 1.0);
    }

    // A recently viewed card reads from the right: the poster at the right edge, the title and
    // the buttons beside it, "ادامه تماشا" first; without pictures the texts and buttons take
    // the poster's place. Its trash button asks first.
    void recentlyViewedCardReadsFromTheRight_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("with pictures") << true;
        QTest::newRow("without pictures") << false;
    }
    void recentlyViewedCardReadsFromTheRight()
    {
        QFETCH(bool, pictures);
        nlohmann::json entries = nlohmann::json::parse(fixture(QStringLiteral("play_status.json")).toStdString());
        // Only the first entry loses its pictures, since the first card is the one measured. Both
        // image fields are emptied, leaving the card nothing to show in the poster's place.
        if (!pictures) {
            entries[0]["thumbnail"] = "";
            entries[0]["bg_thumbnail"] = "";
        }
        f->api->on("GET", QStringLiteral("/recently_viewed"), envelope(QByteArray::fromStdString(entries.dump())));
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 720));
        scene.go(QStringLiteral("/recently-viewed"));
        QTRY_COMPARE(findShown(scene.root(), QStringLiteral("recentlyViewedCard")).size(), 2);
        QQuickItem *card = findShown(scene.root(), QStringLiteral("recentlyViewedCard")).first();
        // Edges are compared in scene coordinates, so items with different parents can be measured
        // against each other.
        const auto left = [](QQuickItem *item) { return item->mapToScene(QPointF()).x(); };
        const auto right = [](QQuickItem *item) { return item->mapToScene(QPointF(item->width(), 0)).x(); };
        const QString where = QStringLiteral("card %1..%2").arg(left(card)).arg(right(card));
        QQuickItem *poster = find(card, "recentlyViewedPoster");
        QQuickItem *title = find(card, "recentlyViewedTitle");
        QQuickItem *open = find(card, "recentlyViewedOpen");
        QQuickItem *trash = find(card, "recentlyViewedRemove");
        QCOMPARE(poster->isVisible(), pictures);
        // The texts and the buttons start where the poster ends, or at the card's own edge.
        const qreal start = pictures ? left(poster) - 14 : right(card) - 14;
        // The poster keeps 12 px from the card's right edge. With a right edge at 1000 it ends at
        // 988, and the texts end 14 px left of wherever the poster begins.
        if (pictures)
            QVERIFY2(qAbs(right(poster) - (right(card) - 12)) < 1, qPrintable(where));
        QVERIFY2(qAbs(right(title) - start) < 1, qPrintable(where));
        // The effective alignment is read because mirroring for right-to-left layouts can turn the
        // declared one round.
        QCOMPARE(title->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
        QVERIFY2(qAbs(right(open) - start) < 1,
                 qPrintable(QStringLiteral("open at %1, %2").arg(right(open)).arg(where)));
        QVERIFY(trash->isVisible());
        // In reading order the open button is first, so the trash button lies wholly to its left.
        QVERIFY(right(trash) <= left(open));

        // Moves from one button to the other before clicking, as a user's pointer would, so the
        // trash button must stay usable while the pointer crosses the card.
        QTest::mouseMove(&scene.view, centreOf(open));
        QTest::mouseMove(&scene.view, centreOf(trash));
        click(&scene.view, trash);
        answer(scene, false);
        QTest::qWait(200);
        // The refusal must leave no trace at the service, in either form of the card.
        QVERIFY(requestLines("DELETE").isEmpty());
        Screenshots::save(scene.view.grabWindow(),
                          QStringLiteral("collections_recently_viewed_card_%1").arg(pictures ? "pictures" : "plain"));
    }

    // The wheel over the ticket's description scrolls the page while the text fits the field;
    // a text longer than the field scrolls inside it first.
    void wheelOverTheTicketDescription_data()
    {
        QTest::addColumn<int>("lines");
        // An empty text cannot scroll, so the wheel has to reach the page. Twelve lines overflow
        // the field, so there the field takes the wheel.
        QTest::newRow("empty") << 0;
        QTest::newRow("longer than the field") << 12;
    }
    void wheelOverTheTicketDescription()
    {
        QFETCH(int, lines);
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 720));
        scene.go(QStringLiteral("/tickets"));
        QQuickItem *page = shown(scene, "ticketsScreen");
        QTRY_COMPARE(findShown(page, QStringLiteral("ticketRow")).size(), 2);
        QQuickItem *pageScroll = find(page, "ticketsContent");
        QQuickItem *field = find(page, "ticketContentInput");
        QQuickItem *fieldScroll = find(page, "ticketContentScroll");
        QVERIFY(fieldScroll);
        QTest::mouseMove(&scene.view, centreOf(field));
        click(&scene.view, field);
        // Typed as key events with Return after each line, so the field grows its text the way it
        // would for a user.
        for (int i = 0; i < lines; ++i) {
            typeText(&scene.view, QStringLiteral("خط %1").arg(i));
            QTest::keyClick(&scene.view, Qt::Key_Return);
        }
        // The content height follows the text with a delay; without overflow the wheel check below
        // would test the wrong case.
        if (lines > 0)
            QTRY_VERIFY(fieldScroll->property("contentHeight").toReal() > fieldScroll->height());
        // Typing has moved the field to the cursor at the bottom. From there a wheel step down
        // would have nowhere to go inside the field.
        fieldScroll->setProperty("contentY", 0);
        QTest::qWait(100);
        // Taken after the pause, so that any page movement caused by the click or the typing is
        // over and not mistaken for the wheel's.
        const qreal pageAt = pageScroll->property("contentY").toReal();
        wheelOver(&scene.view, field);
        if (lines == 0) {
            QTRY_VERIFY(pageScroll->property("contentY").toReal() > pageAt);
        } else {
            QTRY_VERIFY(fieldScroll->property("contentY").toReal() > 0);
            // The whole step must go to the field; the page may not move along with it.
            QCOMPARE(pageScroll->property("contentY").toReal(), pageAt);
        }
    }

    // Tab in the description moves the keyboard on to the send button and types nothing;
    // Backtab brings it back. Each holder wears its ring.
    void tabLeavesTheTicketDescription()
    {
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 800));
        scene.go(QStringLiteral("/tickets"));
        QQuickItem *page = shown(scene, "ticketsScreen");
        QTRY_COMPARE(findShown(page, QStringLiteral("ticketRow")).size(), 2);
        QQuickItem *field = find(page, "ticketContentInput");
        QQuickItem *submit = find(page, "ticketSubmit");
        click(&scene.view, field);
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(&scene.view, QStringLiteral("متن"));
        QTest::keyClick(&scene.view, Qt::Key_Tab);
        // A tab character in the text would mean the field used the key itself instead of passing
        // the focus on.
        QCOMPARE(field->property("text").toString(), QStringLiteral("متن"));
        QTRY_VERIFY(submit->hasActiveFocus());
        QQuickItem *mark = FocusMarks::ofFocused(&scene.view);
        // The ring has to belong to the send button itself, not to an item around it that happens
        // to have one.
        QVERIFY(mark && mark->parentItem() == submit);
        QTRY_VERIFY(mark->isVisible());
        QTest::qWait(50);
        QColor seen;
        // Looks at the drawn window as well: an item can be visible by its property and still be
        // covered or have no colour. The colour found is printed on a failure.
        QVERIFY2(FocusMarks::drawn(&scene.view, mark, &seen), qPrintable(seen.name()));

        // Shift and Tab together arrive as the Backtab key with the Shift modifier, so both are
        // sent.
        QTest::keyClick(&scene.view, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(field->hasActiveFocus());
        // The send button's ring must go when the focus leaves, otherwise two controls would seem
        // to hold the keyboard.
        QVERIFY(!mark->isVisible());
        QVERIFY(FocusMarks::ofFocused(&scene.view)->isVisible());
        QCOMPARE(field->property("text").toString(), QStringLiteral("متن"));
    }

    // A failed first load: the message and under it a filled button (white on blue), whose
    // click asks again.
    void aFailedLoadOffersAFilledButton_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QVariant>("extra");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QSize>("size");
        const QString retry = QStringLiteral("تلاش مجدد");
        // Five pages at two window sizes and the conversation at one make eleven rows. Each names
        // the endpoint whose failure stops the page.
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
            const QString at = QStringLiteral(" %1").arg(size.width());
            // The page loads three shelves from three addresses; "{s}" stands for the shelf's name
            // and is replaced in the test.
            QTest::newRow(qPrintable(QStringLiteral("shelves") + at))
                << QStringLiteral("/watch-status-posts") << QVariant() << QStringLiteral("/watch_status_posts/{s}")
                << retry << size;
            QTest::newRow(qPrintable(QStringLiteral("watchlist") + at))
                << QStringLiteral("/watchlist") << QVariant() << QStringLiteral("/watchlist/list") << retry << size;
            QTest::newRow(qPrintable(QStringLiteral("recently viewed") + at))
                << QStringLiteral("/recently-viewed") << QVariant() << QStringLiteral("/recently_viewed") << retry
                << size;
            QTest::newRow(qPrintable(QStringLiteral("requests") + at))
                << QStringLiteral("/requests") << QVariant() << QStringLiteral("/request") << retry << size;
            // On this page it is the departments that are refused, not the ticket list.
            QTest::newRow(qPrintable(QStringLiteral("tickets") + at))
                << QStringLiteral("/tickets") << QVariant() << QStringLiteral("/ticket/departments") << retry << size;
        }
        // The conversation's button reads differently and leads back to the ticket page, so the
        // test checks the location afterwards instead of a repeated request.
        QTest::newRow("ticket conversation")
            << QStringLiteral("/ticket-details") << QVariant(42) << QStringLiteral("/ticket/42")
            << QStringLiteral("بازگشت") << QSize(1280, 720);
    }
    void aFailedLoadOffersAFilledButton()
    {
        QFETCH(QString, location);
        QFETCH(QVariant, extra);
        QFETCH(QString, route);
        QFETCH(QString, label);
        QFETCH(QSize, size);
        // The page must show the service's own message, taken from the body of the failed answer.
        const FakeAnswer refused = FakeAnswer::json(500, QByteArray(R"({"status":false,"message":"خطای سرور"})"));
        // All three shelves are refused, so that no shelf with content keeps the page from showing
        // the failure.
        if (route.contains(QLatin1String("{s}"))) {
            for (const char *shelf : {"not_watched", "watching", "watched"})
                f->api->on("GET", QString(route).replace(QStringLiteral("{s}"), QLatin1String(shelf)), refused);
        } else {
            f->api->on("GET", route, refused);
        }
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, size);
        // The ticket page is opened first and the conversation pushed on it, which gives the back
        // button somewhere to return to.
        if (location == QLatin1String("/ticket-details")) {
            scene.go(QStringLiteral("/tickets"));
            scene.router().push(location, extra);
            scene.settle();
        } else {
            scene.go(location, extra);
        }
        QQuickItem *message = shown(scene, "errorRetryMessage");
        QQuickItem *button = shown(scene, "errorRetryButton");
        QVERIFY(message && button);
        QCOMPARE(message->property("text").toString(), QStringLiteral("خطای سرور"));
        QCOMPARE(button->property("text").toString(), label);
        // The button's top lies at or below the message's bottom, so the two never overlap,
        // however many lines the message takes.
        QVERIFY(button->mapToScene(QPointF()).y() >= message->mapToScene(QPointF(0, message->height())).y());
        QTest::qWait(200);
        // Pending layout has to be done before the window is read, or the button's position and
        // the picture could disagree.
        QQuickTest::qWaitForPolish(&scene.view);
        const QImage shot = scene.view.grabWindow();
        // A point 6 px inside the button's left edge at half its height, away from the label, so
        // the fill is read and not a letter. The picture is in device pixels, hence the factor: at
        // a ratio of 2, x 100 is pixel 200.
        const QPointF edge = button->mapToScene(QPointF(6, button->height() / 2)) * shot.devicePixelRatio();
        // Compared by name, which holds red, green and blue but not the alpha value.
        QCOMPARE(QColor(shot.pixel(edge.toPoint())).name(), QColor(0xFF29B6F6).name());
        Screenshots::save(shot, QStringLiteral("collections_error_%1_%2")
                                    .arg(QString(location).remove(QLatin1Char('/')))
                                    .arg(size.width()));

        // Dropping "{s}" leaves "/watch_status_posts/", the common start of all three shelf
        // addresses; the other routes stay as they are.
        const QString askedPath = QString(route).remove(QStringLiteral("{s}"));
        // Counts the requests whose path starts with that text, so a retry of any shelf is
        // noticed.
        const auto asked = [&] {
            const QStringList lines = requestLines("GET");
            return int(std::count_if(lines.cbegin(), lines.cend(),
                                     [&](const QString &line) { return line.startsWith(askedPath); }));
        };
        const int before = asked();
        // Placed beside the button first and then on it, so the pointer is seen to enter before
        // the click.
        QTest::mouseMove(&scene.view, centreOf(button) + QPoint(50, 40));
        QTest::mouseMove(&scene.view, centreOf(button));
        click(&scene.view, button);
        // Exactly one more request per click. For the shelves this also means that the button asks
        // for one shelf and not for all three.
        if (location == QLatin1String("/ticket-details"))
            QTRY_COMPARE(scene.router().location(), QStringLiteral("/tickets"));
        else
            QTRY_COMPARE(asked(), before + 1);
    }

    // Wheeled to its end, the tickets or requests page leaves 48 px below its list card.
    void pageEndLeavesItsBand_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable(QStringLiteral("tickets ") + at)) << QStringLiteral("/tickets") << "tickets"
                                                                       << "ticketRow" << size;
            QTest::newRow(qPrintable(QStringLiteral("requests ") + at)) << QStringLiteral("/requests") << "requests"
                                                                        << "requestRow" << size;
        }
    }
    void pageEndLeavesItsBand()
    {
        QFETCH(QString, location);
        QFETCH(QString, pageName);
        QFETCH(QString, rowName);
        QFETCH(QSize, size);
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, size);
        scene.go(location);
        // The row gives only "tickets" or "requests"; the screen, its scrolling content and the
        // list card are found by adding their endings to it.
        QQuickItem *page = shown(scene, qPrintable(pageName + QStringLiteral("Screen")));
        QTRY_COMPARE(findShown(page, rowName).size(), 2);
        QQuickItem *scroller = find(page, pageName + QStringLiteral("Content"));
        QQuickItem *card = find(page, pageName + QStringLiteral("ListCard"));
        QQuickTest::qWaitForPolish(&scene.view);
        QTest::qWait(300);
        // Evaluated on each call, since the content can still change its height while the page is
        // dragged.
        const auto end = [scroller] { return scroller->property("contentHeight").toReal() - scroller->height(); };
        // Dragged up by the band's margin until the end shows.
        const QPoint margin = scroller->mapToScene(QPointF(20, scroller->height() - 40)).toPoint();
        // One drag moves 15 steps of 20 px, 300 px in all, and at most eight are made, so a page
        // that never reaches its end stops the loop and fails below. Half a pixel is allowed for
        // rounding.
        for (int drag = 0; drag < 8 && scroller->property("contentY").toReal() < end() - 0.5; ++drag) {
            QTest::mouseMove(&scene.view, margin);
            QTest::mousePress(&scene.view, Qt::LeftButton, Qt::NoModifier, margin);
            for (int step = 1; step <= 15; ++step) {
                QTest::mouseMove(&scene.view, margin - QPoint(0, step * 20));
                QTest::qWait(16);
            }
            // Holding still before the release takes the speed out of the drag, so the page is not
            // flung on and its end position comes from the drag alone.
            QTest::qWait(150);
            QTest::mouseRelease(&scene.view, Qt::LeftButton, Qt::NoModifier, margin - QPoint(0, 300));
            QTest::qWait(300);
        }
        QTest::qWait(300);
        QQuickTest::qWaitForPolish(&scene.view);
        // The free space between the card's bottom and the bottom of the visible area, both in
        // scene coordinates.
        const qreal below =
            scroller->mapToScene(QPointF(0, scroller->height())).y() - card->mapToScene(QPointF(0, card->height())).y();
        // A page that scrolls must leave exactly 48 px. One that fits its window has nothing to
        // scroll, so there the space can only be checked to be at least that.
        if (end() > 0)
            QVERIFY2(qAbs(below - 48) < 0.01, qPrintable(QStringLiteral("%1 below, at %2 of %3")
                                                             .arg(below)
                                                             .arg(scroller->property("contentY").toReal())
                                                             .arg(end())));
        else
            QVERIFY2(below >= 48, qPrintable(QString::number(below)));
        Screenshots::save(scene.view.grabWindow(),
                          QStringLiteral("collections_%1_end_%2").arg(pageName).arg(size.width()));
    }

    // A ticket sent just before the user leaves for another page: once the service has taken
    // it, the ticket list is still asked again.
    void aTicketSentBeforeLeavingStillReloadsTheList()
    {
        // The answer takes a second, which leaves time to change pages while the ticket is still
        // on its way.
        f->api->on("POST", QStringLiteral("/ticket/create"),
                   envelope(fixture(QStringLiteral("created_ticket.json"))).after(std::chrono::milliseconds(1000)));
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 800));
        scene.go(QStringLiteral("/tickets"));
        QQuickItem *page = shown(scene, "ticketsScreen");
        QTRY_COMPARE(findShown(page, QStringLiteral("ticketRow")).size(), 2);
        click(&scene.view, find(page, "departmentPicker"));
        QList<QQuickItem *> rows;
        // The rows appear in the window's overlay and are created on opening, so the lookup is
        // repeated until there are some.
        QTRY_VERIFY(!(rows = findShown(scene.view.contentItem(), QStringLiteral("formPickerRow"))).isEmpty());
        QTest::qWait(200);
        click(&scene.view, rows.first());
        // The closed list has to be gone before the next click, which would otherwise go to the
        // overlay and not to the title field.
        QTRY_VERIFY(findShown(scene.view.contentItem(), QStringLiteral("formPickerRow")).isEmpty());
        click(&scene.view, find(page, "ticketTitleInput"));
        typeText(&scene.view, QStringLiteral("پخش قطع می‌شود"));
        click(&scene.view, find(page, "ticketContentInput"));
        typeText(&scene.view, QStringLiteral("هر چند دقیقه یک بار"));
        // The page has loaded the list already, so later checks count from here.
        const int lists = requestLines("GET").count(QStringLiteral("/ticket/list"));
        QQuickItem *submit = find(page, "ticketSubmit");
        QTest::mouseMove(&scene.view, centreOf(submit));
        click(&scene.view, submit);
        // The request has reached the service, but its answer is still held back: the moment at
        // which the user leaves.
        QTRY_COMPARE(requestLines("POST").count(QStringLiteral("/ticket/create")), 1);

        // Sidebar entries share one item name, so the right one is told by its label. The label
        // contains zero-width non-joiners, which the comparison needs as well.
        QQuickItem *watchlist = nullptr;
        for (QQuickItem *entry : findShown(scene.sidebar(), QStringLiteral("sidebarItem")))
            if (entry->property("label").toString() == QStringLiteral("علاقه\u200cمندی\u200cها"))
                watchlist = entry;
        QVERIFY(watchlist);
        QTest::mouseMove(&scene.view, centreOf(watchlist));
        click(&scene.view, watchlist);
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/watchlist"));
        // The page must really be gone, not just covered, for the reload below to come from
        // something that outlives it.
        QTRY_VERIFY(findShown(scene.root(), QStringLiteral("ticketsScreen")).isEmpty());
        // No reload yet shows that leaving was quicker than the service's answer; otherwise the
        // test would pass without having tested its case.
        QCOMPARE(requestLines("GET").count(QStringLiteral("/ticket/list")), lists);
        // Longer than the usual limit, to cover the answer's delay of one second and a slow
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(requestLines("GET").count(QStringLiteral("/ticket/list")), lists + 1, 8000);
        // Nothing of the gone page comes back.
        QTest::qWait(300);
        // The late answer may reload the list but must not take the user back to the page that was
        // left.
        QCOMPARE(scene.router().shellLocation(), QStringLiteral("/watchlist"));
    }

    // A tab switch seen at the page's end: the page holds still while the list loads.
    void aTabSwitchKeepsThePageStill()
    {
        // The delay keeps the list in its loading state long enough to measure the page's position
        // during it.
        f->api->on("GET", QStringLiteral("/report/list"),
                   envelope(fixture(QStringLiteral("tickets.json"))).after(std::chrono::milliseconds(800)));
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 720));
        scene.go(QStringLiteral("/tickets"));
        QQuickItem *page = shown(scene, "ticketsScreen");
        QTRY_COMPARE(findShown(page, QStringLiteral("ticketRow")).size(), 2);
        QQuickItem *pageScroll = find(page, "ticketsContent");
        const qreal end = pageScroll->property("contentHeight").toReal() - pageScroll->height();
        pageScroll->setProperty("contentY", end);
        // If the page had no room to scroll, its position would stay 0 and holding still would
        // prove nothing.
        QVERIFY(end > 0);
        QQuickItem *reportsTab = find(page, "ticketsTabReport");
        QTest::mouseMove(&scene.view, centreOf(reportsTab));
        click(&scene.view, reportsTab);
        QTRY_VERIFY(find(page, "ticketsListLoading")->isVisible());
        QTest::qWait(100);
        // Were the card to shrink while it loads, the content would become shorter than the
        // position needs and the page would be pulled up. The position is checked now and again
        // when the rows are back.
        QCOMPARE(pageScroll->property("contentY").toReal(), end);
        QTRY_COMPARE(findShown(page, QStringLiteral("ticketRow")).size(), 2);
        QCOMPARE(pageScroll->property("contentY").toReal(), end);
    }

    // The date heading stands over its dates: both start at the date column's left edge.
    void dateHeadingStandsOverItsDates_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("row");
        QTest::newRow("requests") << "/requests"
                                  << "requestsScreen"
                                  << "requestsListHeading"
                                  << "requestRow";
        QTest::newRow("tickets") << "/tickets"
                                 << "ticketsScreen"
                                 << "ticketsListHeading"
                                 << "ticketRow";
    }
    void dateHeadingStandsOverItsDates()
    {
        QFETCH(QString, location);
        QFETCH(QString, page);
        QFETCH(QString, heading);
        QFETCH(QString, row);
        // A tall window, so that the dates lie in view together with their heading.
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 1400));
        scene.go(location);
        QQuickItem *shownPage = shown(scene, page.toLatin1().constData());
        QTRY_VERIFY(findShown(shownPage, row).size() > 0);
        // Where the painted text starts inside its column.
        const auto textLeft = [](QQuickItem *text) {
            // The text item is wider than what it paints. In an item of 100 px, a text of 60
            // leaves 40 to spare, so it starts at 40 when aligned right, at 20 when centred and at
            // 0 when aligned left.
            const qreal spare = text->width() - text->property("contentWidth").toReal();
            const int align = text->property("effectiveHorizontalAlignment").toInt();
            const qreal offset = align == Qt::AlignRight ? spare : align == Qt::AlignHCenter ? spare / 2 : 0;
            return text->mapToScene(QPointF(offset, 0)).x();
        };
        QQuickItem *headingRow = find(shownPage, heading);
        QVERIFY(headingRow);
        // The heading and the rows use the same name for their date, so each is searched inside
        // its own item.
        const qreal headingLeft = textLeft(find(headingRow, "rowDate"));
        for (QQuickItem *item : findShown(shownPage, row)) {
            const qreal dateLeft = textLeft(find(item, "rowDate"));
            QVERIFY2(qAbs(dateLeft - headingLeft) < 1,
                     qPrintable(QStringLiteral("%1 vs %2").arg(dateLeft).arg(headingLeft)));
        }
    }

    // Clearing the watchlist removes each title once, then shows the empty shelf; no sends nothing.
    void clearingTheWatchlist_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void clearingTheWatchlist()
    {
        QFETCH(bool, yes);
        // The list empties once every title has been removed.
        const QByteArray page = fixture(QStringLiteral("archive_page.json"));
        FakeService *api = f->api.get();
        // The answer depends on what the service has already received: it counts the removals and
        // gives an empty list from the eighth on. Before that it is the same page each time,
        // whichever page number is asked for.
        f->api->on("GET", QStringLiteral("/watchlist/list"), [api, page](const FakeRequest &) {
            int removed = 0;
            for (const FakeRequest &request : api->requests())
                removed += request.method == "POST" && request.path.endsWith("/remove");
            return FakeAnswer::result(removed >= 8 ? QByteArray("[]") : page);
        });
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 800));
        scene.go(QStringLiteral("/watchlist"));
        QTRY_VERIFY(findShown(scene.root(), QStringLiteral("watchlistCard")).size() > 0);
        QQuickItem *clearAll = findShown(scene.root(), QStringLiteral("shelfClearAll")).value(0);
        QVERIFY(clearAll);
        // The first page is short, so a second is asked at once: the button is enabled once that
        // one is in (it repeats the titles, which ends the list).
        QTRY_VERIFY(requestLines("GET").count(QStringLiteral("/watchlist/list")) >= 2 && clearAll->isEnabled());
        click(&scene.view, clearAll);
        answer(scene, yes);
        if (!yes) {
            QTest::qWait(200);
            // Nothing at all was posted, not merely no removal.
            QVERIFY(requestLines("POST").isEmpty());
            return;
        }
        // The empty shelf shows only if the page really takes the list as empty after the last
        // removal.
        QTRY_VERIFY(find(scene.root(), "watchlistEmpty")->isVisible());
        QStringList removed = requestLines("POST");
        // The size catches a title left out, the size of the set a title removed twice: seven
        // distinct titles with one repeated also make 8 requests, but a set of 7.
        QCOMPARE(removed.size(), 8);
        QCOMPARE(QSet<QString>(removed.begin(), removed.end()).size(), 8);
    }

    // Cards and rows lead to the title page with their title and to the ticket page.
    void linksLeadOn_data()
    {
        // A row names the page, the item in it to click, and the address and id that must come
        // out.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button"); // "" : the row itself
        QTest::addColumn<QString>("target");
        QTest::addColumn<qint64>("id");
        QTest::newRow("watchlist card") << "/watchlist"
                                        << "watchlistCard"
                                        << "poster"
                                        << "/post-details" << qint64(101);
        QTest::newRow("recently viewed: continue") << "/recently-viewed"
                                                   << "recentlyViewedCard"
                                                   << "recentlyViewedOpen"
                                                   << "/post-details" << qint64(202);
        // The id is that of the title which answers the request, as the button leads to the title
        // page.
        QTest::newRow("request: watch") << "/requests"
                                        << "requestRow"
                                        << "rowWatch"
                                        << "/post-details" << qint64(105);
        QTest::newRow("ticket row") << "/tickets"
                                    << "ticketRow"
                                    << ""
                                    << "/ticket-details" << qint64(41);
    }
    void linksLeadOn()
    {
        QFETCH(QString, location);
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(QString, target);
        QFETCH(qint64, id);
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 1600));
        scene.go(location);
        QTRY_VERIFY(findShown(scene.root(), row).size() > 0);
        QQuickItem *first = findShown(scene.root(), row).first();
        // With no button named, the click goes to the middle of the row itself.
        click(&scene.view, button.isEmpty() ? first : findShown(first, button).value(0));
        QTRY_COMPARE(scene.router().location(), target);
        const QVariant extra = topEntry(scene)->extra();
        // The title page is opened with a whole Post, the ticket page with a map of id and type,
        // so the argument is unpacked according to the target.
        if (target == QLatin1String("/post-details")) {
            QCOMPARE(extra.value<Post>().id, id);
        } else {
            const QVariantMap args = extra.toMap();
            QCOMPARE(args.value(QStringLiteral("id")).toLongLong(), id);
            QCOMPARE(args.value(QStringLiteral("type")).toString(), QStringLiteral("ticket"));
        }
    }

    // A click on a tab asks for that list and shows it under its own headings; a report opens
    // its own chat. Both window sizes, the tabs at the start of the card.
    // The form pickers of the requests and tickets pages opened with the pointer: their rows
    // show the entries' labels with none lit, and the picked entry shows in the field.
    void formPickersShowTheirEntries_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QStringList>("labels"); // empty: the service's departments, each named
        QTest::newRow("request type") << QStringLiteral("/requests") << QStringLiteral("requestsScreen")
                                      << QStringLiteral("requestTypePicker")
                                      << QStringList{QStringLiteral("فیلم"), QStringLiteral("سریال")};
        QTest::newRow("ticket department") << QStringLiteral("/tickets") << QStringLiteral("ticketsScreen")
                                           << QStringLiteral("departmentPicker") << QStringList{};
    }
    void formPickersShowTheirEntries()
    {
        QFETCH(QString, route);
        QFETCH(QString, page);
        QFETCH(QString, picker);
        QFETCH(QStringList, labels);
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 800));
        scene.go(route);
        QQuickItem *screen = shown(scene, page.toLatin1().constData());
        QQuickItem *box = nullptr;
        // The departments come from the service, so the picker is usable only once its count is
        // there. Two entries are needed because the second one is picked below.
        QTRY_VERIFY((box = findShown(screen, picker).value(0)) && box->property("count").toInt() >= 2);
        QTest::qWait(100);
        click(&scene.view, box);
        // The popup is an object of its own and reached through the picker's property; its rows
        // are looked up in the window's overlay.
        QObject *popup = box->property("popup").value<QObject *>();
        QTRY_VERIFY(popup->property("opened").toBool());
        QTest::qWait(50);
        QList<QQuickItem *> rows = findShown(scene.view.contentItem(), QStringLiteral("formPickerRow"));
        // The order in which items are found need not be the order of the entries, and both the
        // comparison of labels and the choice of the second row rely on it.
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("collections_picker_") + picker);
        // Each entry must have its visible row; a list cut off by the popup's height would give
        // fewer.
        QCOMPARE(rows.size(), box->property("count").toInt());
        QStringList texts;
        for (QQuickItem *row : rows) {
            QVERIFY(!row->property("highlighted").toBool());
            texts << row->property("contentItem").value<QQuickItem *>()->property("text").toString();
        }
        if (!labels.isEmpty())
            QCOMPARE(texts, labels);
        // The departments are not compared by name, but none of them may be blank.
        QVERIFY2(!texts.contains(QString()), qPrintable(texts.join(QLatin1Char('|'))));
        click(&scene.view, rows.at(1));
        QTRY_VERIFY(!popup->property("visible").toBool());
        // The second row's text, read while the list was open, must be the text in the closed
        // field.
        QTRY_COMPARE(find(box, "formPickerText")->property("text").toString(), texts.at(1));
    }

    // The rows vary the window's width and whether the service has reports. With reports the test
    // goes on into a report's chat and ends there; without them it sees the empty text and returns
    // to the tickets.
    void ticketTabs_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("reportsEmpty");
        QTest::newRow("1280, reports") << QSize(1280, 1600) << false;
        QTest::newRow("1920, reports") << QSize(1920, 1600) << false;
        QTest::newRow("1280, no reports") << QSize(1280, 1600) << true;
    }
    void ticketTabs()
    {
        QFETCH(QSize, size);
        QFETCH(bool, reportsEmpty);
        if (reportsEmpty)
            f->api->on("GET", QStringLiteral("/report/list"), envelope("[]"));
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, size);
        scene.go(QStringLiteral("/tickets"));
        QQuickItem *page = shown(scene, "ticketsScreen");
        QTRY_COMPARE(findShown(page, QStringLiteral("ticketRow")).size(), 2);
        // The status pill keeps its own width, centred in the 120 px column after the date's 100.
        QQuickItem *firstRow = findShown(page, QStringLiteral("ticketRow")).first();
        QQuickItem *pill = find(firstRow, "statusPill");
        QVERIFY(pill->width() < 120);
        // Taken from the row's left edge: the date's 100 px and half of the 120 px column make
        // 160. A pill stretched over its column would have the same centre, hence the check of its
        // width before this.
        QCOMPARE(qRound(pill->mapToItem(firstRow, QPointF(pill->width() / 2, 0)).x()), 160);
        QQuickItem *ticketsTab = find(page, "ticketsTabTicket");
        QQuickItem *reportsTab = find(page, "ticketsTabReport");
        QVERIFY(ticketsTab->property("selected").toBool());
        QVERIFY(!reportsTab->property("selected").toBool());
        // The tickets tab stands at the card's right edge, the reports tab to its left.
        QQuickItem *card = find(page, "ticketsListCard");
        const qreal cardRight = card->mapToScene(QPointF(card->width(), 0)).x();
        const qreal tabRight = ticketsTab->mapToScene(QPointF(ticketsTab->width(), 0)).x();
        // Less than 40 px between the two right edges allows for the card's padding but not for
        // another tab in between.
        QVERIFY2(cardRight - tabRight < 40, qPrintable(QStringLiteral("%1 vs %2").arg(tabRight).arg(cardRight)));
        QVERIFY(reportsTab->mapToScene(QPointF()).x() < ticketsTab->mapToScene(QPointF()).x());

        QTest::mouseMove(&scene.view, centreOf(ticketsTab));
        QTest::mouseMove(&scene.view, centreOf(reportsTab));
        click(&scene.view, reportsTab);
        // Reports have an address of their own, so the click must cause a request and not just
        // filter the tickets already shown.
        QTRY_VERIFY(requestLines("GET").contains(QStringLiteral("/report/list")));
        QTRY_VERIFY(reportsTab->property("selected").toBool());
        QVERIFY(!ticketsTab->property("selected").toBool());
        if (reportsEmpty) {
            QTRY_VERIFY(find(page, "ticketsEmpty")->isVisible());
            QCOMPARE(find(page, "ticketsEmpty")->property("text").toString(),
                     QStringLiteral("هنوز گزارشی ثبت نکرده\u200cاید."));
        } else {
            // The count is the same as for the tickets, so the heading is compared as well to tell
            // the two lists apart.
            QTRY_COMPARE(findShown(page, QStringLiteral("ticketRow")).size(), 2);
            QCOMPARE(find(page, "ticketsListHeading")->property("titleText").toString(),
                     QStringLiteral("موضوع گزارش / شماره"));
            Screenshots::save(scene.view.grabWindow(), QStringLiteral("collections_reports_%1").arg(size.width()));
        }

        if (!reportsEmpty) {
            // A report opens its own chat.
            QQuickItem *report = findShown(page, QStringLiteral("ticketRow")).first();
            QTest::mouseMove(&scene.view, centreOf(report));
            click(&scene.view, report);
            QTRY_COMPARE(scene.router().location(), QStringLiteral("/ticket-details"));
            const QVariantMap args = topEntry(scene)->extra().toMap();
            // The type goes along with the id, because a ticket and a report can both have number
            // 41.
            QCOMPARE(args.value(QStringLiteral("type")).toString(), QStringLiteral("report"));
            QQuickItem *chat = shown(scene, "ticketDetailsScreen");
            QTRY_VERIFY(findShown(chat, QStringLiteral("messageBubble")).size() > 0);
            // The type decides the address: the chat of a report is loaded from "/report/41", not
            // from "/ticket/41".
            QVERIFY(requestLines("GET").contains(QStringLiteral("/report/41")));
            return;
        }

        // Back to the tickets: asked again and shown again.
        const int ticketLists = requestLines("GET").count(QStringLiteral("/ticket/list"));
        QTest::mouseMove(&scene.view, centreOf(ticketsTab));
        click(&scene.view, ticketsTab);
        QTRY_COMPARE(requestLines("GET").count(QStringLiteral("/ticket/list")), ticketLists + 1);
        QTRY_VERIFY(ticketsTab->property("selected").toBool());
        QTRY_COMPARE(findShown(page, QStringLiteral("ticketRow")).size(), 2);
        QCOMPARE(find(page, "ticketsListHeading")->property("titleText").toString(),
                 QStringLiteral("موضوع تیکت / شماره"));
    }

    // The chat header: the back link at the left edge, the title and its status at the right.
    void theChatHeader()
    {
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 800));
        scene.go(QStringLiteral("/ticket-details"), QVariantMap{{QStringLiteral("id"), 41}});
        QQuickItem *chat = shown(scene, "ticketDetailsScreen");
        QQuickItem *header = find(chat, "chatHeader");
        QQuickItem *title = find(chat, "chatTitle");
        // The title arrives with the conversation. Waiting for it first means the edges are
        // measured on the final text.
        QTRY_COMPARE(title->property("text").toString(), QStringLiteral("مشکل در پرداخت"));
        const qreal headerRight = header->mapToScene(QPointF(header->width(), 0)).x();
        const qreal headerLeft = header->mapToScene(QPointF()).x();
        const qreal titleRight = title->mapToScene(QPointF(title->width(), 0)).x();
        QVERIFY2(qAbs(titleRight - headerRight) < 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(titleRight).arg(headerRight)));
        // The title's item could reach the right edge while its text starts at the left, so the
        // alignment is checked besides the position.
        QCOMPARE(title->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
        QQuickItem *status = find(chat, "chatStatus");
        QVERIFY(qAbs(status->mapToScene(QPointF(status->width(), 0)).x() - headerRight) < 2);
        QQuickItem *back = find(chat, "chatBack");
        QVERIFY(qAbs(back->mapToScene(QPointF()).x() - headerLeft) < 2);
    }

    // A bubble is as wide as its longest line needs, within 62 % of the area clamped to
    // 240..520: a reply that wraps leaves no empty band beside its lines.
    void bubblesFitTheirText_data()
    {
        // A text of one line, one that wraps between words, and one of 120 letters without a place
        // to break, which may not push the bubble past its limit.
        QTest::addColumn<QString>("content");
        QTest::newRow("short") << QStringLiteral("سلام");
        QTest::newRow("wraps to two lines") << QStringLiteral(
            "پرداخت انجام شد ولی اشتراک فعال نشد؛ لطفاً بررسی کنید چرا هنوز پیام خطا می‌بینم و چه باید بکنم");
        QTest::newRow("one long word") << QString(120, QLatin1Char('x'));
    }
    void bubblesFitTheirText()
    {
        QFETCH(QString, content);
        // The extra braces around the reply make a list with one object in it; with one pair
        // fewer, replies would be the object itself.
        nlohmann::json details = {{"ticket",
                                   {{"ID", "43"},
                                    {"title", "t"},
                                    {"department", "1"},
                                    {"status_name", "باز"},
                                    {"created_at", "d"},
                                    {"updated_at", ""}}},
                                  {"replies", {{{"content", content.toStdString()}, {"type", "user"}}}}};
        f->api->on("GET", QStringLiteral("/ticket/43"), envelope(QByteArray::fromStdString(details.dump())));
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 800));
        // Here the route takes the bare number instead of a map with an id; both forms open the
        // conversation.
        scene.go(QStringLiteral("/ticket-details"), 43);
        QQuickItem *chat = shown(scene, "ticketDetailsScreen");
        QTRY_COMPARE(findShown(chat, QStringLiteral("messageBubble")).size(), 1);
        QQuickItem *bubble = findShown(chat, QStringLiteral("messageBubble")).first();
        QQuickItem *text = find(bubble, "messageContent");
        // The widest of the text as painted, the author and the time, as a short text may need
        // less room than the lines around it.
        const qreal need =
            std::max({text->property("contentWidth").toReal(), find(bubble, "messageAuthor")->implicitWidth(),
                      find(bubble, "messageTime")->implicitWidth()});
        // Allows 32 px beside the text and 1 px for rounding up: a need of 200.4 permits a bubble
        // of up to 201 + 33 = 234.
        QVERIFY2(bubble->width() <= std::ceil(need) + 32 + 1,
                 qPrintable(QStringLiteral("%1 for %2").arg(bubble->width()).arg(need)));
        QVERIFY(bubble->width() <= 520);
        // The user's square corner carries on the bubble's gradient: no darker notch.
        QTest::qWait(100);
        const QImage shot = scene.view.grabWindow();
        const qreal dpr = shot.devicePixelRatio();
        // Turns a point inside the bubble into a pixel of the picture: to scene coordinates first,
        // then times the device pixel ratio.
        const auto colourAt = [&](QPointF local) {
            return shot.pixelColor((bubble->mapToScene(local) * dpr).toPoint());
        };
        // Both points are 16 px from the right edge, one 4 px and one 24 px above the bottom, so
        // they compare the corner's fill with the plain bubble over it.
        const QColor inCorner = colourAt(QPointF(bubble->width() - 16, bubble->height() - 4));
        const QColor above = colourAt(QPointF(bubble->width() - 16, bubble->height() - 24));
        // The gradient itself changes a little over those 20 px, so each channel may differ by 2;
        // a separately coloured corner would differ by more.
        QVERIFY2(qAbs(inCorner.red() - above.red()) <= 2 && qAbs(inCorner.green() - above.green()) <= 2
                     && qAbs(inCorner.blue() - above.blue()) <= 2,
                 qPrintable(inCorner.name() + QLatin1Char(' ') + above.name()));
    }

    // After an accepted reply the conversation shows its end, the new reply whole above the
    // composer: the first reply that makes it overflow, one into a conversation that already
    // did, and one while the user had scrolled up to older replies.
    void anAcceptedReplyShowsTheEnd_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("earlier");
        QTest::addColumn<bool>("scrolledUp");
        // The number of earlier replies decides the case: 3 or 6 short ones fit their window, 14
        // and 20 do not.
        QTest::newRow("first overflow 1280x720") << QSize(1280, 720) << 3 << false;
        QTest::newRow("first overflow 1920x1080") << QSize(1920, 1080) << 6 << false;
        QTest::newRow("already long 1280x720") << QSize(1280, 720) << 14 << false;
        QTest::newRow("scrolled up 1920x1080") << QSize(1920, 1080) << 20 << true;
    }
    void anAcceptedReplyShowsTheEnd()
    {
        QFETCH(QSize, size);
        QFETCH(int, earlier);
        QFETCH(bool, scrolledUp);
        // Shared by the two handlers below: an accepted reply is added here, and the next load of
        // the conversation contains it.
        nlohmann::json replies = nlohmann::json::array();
        for (int i = 0; i < earlier; ++i)
            replies.push_back({{"content", "پیام شماره " + std::to_string(i + 1)}, {"type", i % 2 ? "admin" : "user"}});
        // Builds the answer from the replies as they are at the time of the call, so it must be
        // called per request and not once in advance.
        const auto details = [&] {
            nlohmann::json body = {{"ticket",
                                    {{"ID", "43"},
                                     {"title", "t"},
                                     {"department", "1"},
                                     {"status_name", "باز"},
                                     {"created_at", "d"},
                                     {"updated_at", ""}}},
                                   {"replies", replies}};
            return envelope(QByteArray::fromStdString(body.dump()));
        };
        f->api->on("GET", QStringLiteral("/ticket/43"), [&](const FakeRequest &) { return details(); });
        // Reads the text from the form part named "content". The answer itself is null, so it does
        // not hand the new reply back.
        f->api->on("POST", QStringLiteral("/ticket/43/reply"), [&](const FakeRequest &request) {
            const std::optional<FakePart> content = request.part("content");
            if (content)
                replies.push_back({{"content", content->data.toStdString()}, {"type", "user"}});
            return envelope("null");
        });
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, size);
        scene.go(QStringLiteral("/ticket-details"), 43);
        QQuickItem *chat = shown(scene, "ticketDetailsScreen");
        QQuickItem *list = find(chat, "chatList");
        QTRY_COMPARE(findShown(chat, QStringLiteral("messageBubble")).size() > 0, true);
        QTRY_VERIFY(list->property("count").toInt() == earlier);
        QQuickTest::qWaitForPolish(&scene.view);
        // Tells the cases apart by measurement, so a change in the bubbles' height that makes a
        // case pointless fails the test instead of passing unnoticed.
        const bool overflowedBefore = list->property("contentHeight").toReal() > list->height();
        if (!scrolledUp) {
            // The first-overflow rows start with a conversation that fits.
            QCOMPARE(overflowedBefore, earlier > 10);
        } else {
            QVERIFY(overflowedBefore);
            // The conversation opened at its end, so this is the position from which the distance
            // scrolled up is judged.
            const qreal end = list->property("contentY").toReal();
            for (int step = 0; step < 4; ++step) {
                wheelOver(&scene.view, list, 1);
                QTest::qWait(40);
            }
            // More than 50 px away from the end, so the view clearly no longer rests on it when
            // the reply is sent.
            QTRY_VERIFY(list->property("contentY").toReal() < end - 50);
        }

        // Long enough to wrap, so the new bubble is higher than the earlier ones and a view that
        // scrolls too early or by an estimate would cut it off.
        const QString text = QStringLiteral("پاسخ تازه: پرداخت انجام شد ولی اشتراک هنوز فعال نیست، لطفا بررسی کنید "
                                            "چرا پیام خطا می بینم و چه باید بکنم تا دوباره بتوانم فیلم ببینم. با تشکر");
        QQuickItem *input = find(chat, "composerInput");
        click(&scene.view, input);
        QTRY_VERIFY(input->hasActiveFocus());
        typeText(&scene.view, text);
        QCOMPARE(input->property("text").toString(), text);
        click(&scene.view, find(chat, "composerSend"));
        QTRY_COMPARE(list->property("count").toInt(), earlier + 1);
        // The composer is cleared when the reply has been accepted; until then the text must not
        // be lost.
        QTRY_COMPARE(input->property("text").toString(), QString());
        QTRY_VERIFY(list->property("contentHeight").toReal() > list->height());

        // What the window shows once the reply has been drawn.
        QTest::qWait(300);
        // Searched by its text among the bubbles that are visible, so a reply that is in the model
        // but off the screen is not found.
        QQuickItem *sent = nullptr;
        for (QQuickItem *bubble : findShown(list, QStringLiteral("messageBubble")))
            if (find(bubble, "messageContent")->property("text").toString() == text)
                sent = bubble;
        QVERIFY2(sent, "the new reply is not drawn");
        const QRectF area(list->mapToScene(QPointF()), list->size());
        const QRectF bubble(sent->mapToScene(QPointF()), sent->size());
        // Both edges have to lie inside the list's area, with half a pixel allowed for rounding;
        // being partly visible is not enough.
        QVERIFY2(bubble.bottom() <= area.bottom() + 0.5 && bubble.top() >= area.top() - 0.5,
                 qPrintable(QStringLiteral("bubble %1..%2, view %3..%4")
                                .arg(bubble.top())
                                .arg(bubble.bottom())
                                .arg(area.top())
                                .arg(area.bottom())));
        // The newest reply is the lowest: nothing of the conversation is below it.
        QVERIFY2(bubble.bottom() >= area.bottom() - 1,
                 qPrintable(QStringLiteral("%1 vs %2").arg(bubble.bottom()).arg(area.bottom())));
        Screenshots::save(
            scene.view.grabWindow(),
            QStringLiteral("ticket_reply_end_%1x%2_%3").arg(size.width()).arg(size.height()).arg(earlier));
    }

    // A reply of markup stays its characters, and nothing asks for the address it names.
    void aReplyIsPlainText()
    {
        // A server that no sample answer mentions. Whatever it receives could only come from the
        // address in the reply.
        std::unique_ptr<FakeService> probe = FakeService::plain();
        const QString img = QStringLiteral("<img src=\"%1/x\">").arg(probe->origin());
        // Title and reply both contain tags, so the header and the bubble are checked with one
        // conversation.
        nlohmann::json details = {{"ticket",
                                   {{"ID", "42"},
                                    {"title", "<b>t</b>"},
                                    {"department", "1"},
                                    {"status_name", "Closed"},
                                    {"created_at", "d"},
                                    {"updated_at", ""}}},
                                  {"replies", {{{"content", img.toStdString()}, {"type", "admin"}}}}};
        f->api->on("GET", QStringLiteral("/ticket/42"), envelope(QByteArray::fromStdString(details.dump())));
        ShellScene scene([this](Locator &registry) { registerPages(registry); });
        scene.go(QStringLiteral("/ticket-details"), 42);
        QQuickItem *chat = shown(scene, "ticketDetailsScreen");
        QTRY_VERIFY(findShown(chat, QStringLiteral("messageContent")).size() == 1);
        QQuickItem *content = findShown(chat, QStringLiteral("messageContent")).first();
        QCOMPARE(content->property("text").toString(), img);
        // The text property keeps its tags in any format, so the format is what shows that they
        // are drawn as characters.
        QCOMPARE(content->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(find(chat, "chatTitle")->property("text").toString(), QStringLiteral("<b>t</b>"));
        // Closed: the banner instead of the composer.
        QVERIFY(find(chat, "closedBanner")->isVisible());
        QVERIFY(!find(chat, "composerBar")->isVisible());
        // An image would be fetched after the text is laid out, so the empty request list is
        // checked only after half a second.
        QTest::qWait(500);
        QVERIFY(probe->requests().isEmpty());
    }
};

QTEST_MAIN(TestCollectionPages)
#include "test_collection_pages.moc"
