// The watchlist, recently viewed, requests, support and ticket pages in the application
// view under Xvfb over the sample service's endpoints, signed in (screenshots), and a reply
// that looks like HTML shown as its characters without reaching the address it names.
#include "repository/repository_fixture.h"
#include "screen/main/shell_scene.h"
#include "screen/recently_viewed/bloc/recently_viewed_bloc.h"
#include "screen/requests/bloc/requests_bloc.h"
#include "screen/tickets/bloc/ticket_details_bloc.h"
#include "screen/tickets/bloc/tickets_bloc.h"
#include "screen/watchlist/bloc/watchlist_bloc.h"
#include "support/quick_items.h"
#include "support/sample_endpoints.h"
#include "support/screenshots.h"

#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)
Q_IMPORT_QML_PLUGIN(VelmoraStylePlugin)

using namespace QuickItems;

class TestCollectionPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;
    std::unique_ptr<FakeService> storage;

    void registerPages(Locator &registry)
    {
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
            calls.openExternally = [](const QUrl &) { return true; };
            return std::make_unique<TicketsBloc>(calls);
        };
        registry.makeTicketDetailsBloc = [tickets] {
            return std::make_unique<TicketDetailsBloc>(TicketDetailsCalls::over(tickets));
        };
    }
    QQuickItem *shown(ShellScene &scene, const char *name)
    {
        QQuickItem *item = nullptr;
        [&] { QTRY_VERIFY((item = findShown(scene.root(), QString::fromLatin1(name)).value(0))); }();
        return item;
    }

private Q_SLOTS:
    void init()
    {
        resetSession();
        f = std::make_unique<RepositoryFixture>();
        storage = FakeService::plain();
        installSampleStorage(*storage);
        QCOMPARE(installSampleEndpoints(*f->api, storage->origin()), QStringList());
        TempDb::apiKey = QStringLiteral("sample-key");
        signInSampleUser(storage->origin());
    }
    void cleanup()
    {
        storage.reset();
        f.reset();
        resetSession();
    }

    void pagesOverTheSampleService()
    {
        ShellScene scene([this](Locator &registry) { registerPages(registry); }, QSize(1280, 800));

        scene.go(QStringLiteral("/watchlist"));
        QQuickItem *watchlist = shown(scene, "watchlistScreen");
        QTRY_VERIFY(findShown(watchlist, QStringLiteral("watchlistCard")).size() > 0);
        QVERIFY(find(watchlist, "shelfClearAll")->isEnabled());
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
        QVERIFY(findShown(chat, QStringLiteral("composerBar")).size() == 1);
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("collections_ticket_chat"));
    }

    // A reply of markup stays its characters, and nothing asks for the address it names.
    void aReplyIsPlainText()
    {
        std::unique_ptr<FakeService> probe = FakeService::plain();
        const QString img = QStringLiteral("<img src=\"%1/x\">").arg(probe->origin());
        nlohmann::json details = {{"ticket", {{"ID", "42"}, {"title", "<b>t</b>"}, {"department", "1"},
                                              {"status_name", "Closed"}, {"created_at", "d"}, {"updated_at", ""}}},
                                  {"replies", {{{"content", img.toStdString()}, {"type", "admin"}}}}};
        f->api->on("GET", QStringLiteral("/ticket/42"), envelope(QByteArray::fromStdString(details.dump())));
        ShellScene scene([this](Locator &registry) { registerPages(registry); });
        scene.go(QStringLiteral("/ticket-details"), 42);
        QQuickItem *chat = shown(scene, "ticketDetailsScreen");
        QTRY_VERIFY(findShown(chat, QStringLiteral("messageContent")).size() == 1);
        QQuickItem *content = findShown(chat, QStringLiteral("messageContent")).first();
        QCOMPARE(content->property("text").toString(), img);
        QCOMPARE(content->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(find(chat, "chatTitle")->property("text").toString(), QStringLiteral("<b>t</b>"));
        // Closed: the banner instead of the composer.
        QVERIFY(find(chat, "closedBanner")->isVisible());
        QVERIFY(!find(chat, "composerBar")->isVisible());
        QTest::qWait(500);
        QVERIFY(probe->requests().isEmpty());
    }
};

QTEST_MAIN(TestCollectionPages)
#include "test_collection_pages.moc"
