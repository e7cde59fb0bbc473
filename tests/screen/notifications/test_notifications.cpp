// The notices: the age texts, the controller's paging over a fake request, and the page in
// the shell with the header's unread mark.
#include "../main/shell_scene.h"

#include "screen/notifications/bloc/notifications_bloc.h"
#include "support/screenshots.h"

#include "support/pending_answer.h"

#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <optional>

// The macro references the module's plugin class, so a statically linked QML module stays in the
// executable and can register its types. It has to stand at file scope, outside the anonymous
// namespace below.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// One request held open until the test answers it through succeed, fail or finish. That gap is
// what lets the tests look at the loading states between question and answer.
class PendingPage : public PendingResult<QList<Notification>>
{
public:
    int page = 0;

    // Builds count notices whose titles carry the page and the index, so page 2 with a count of 3
    // gives 2-0, 2-1 and 2-2. Answering the same page twice therefore repeats the titles, which
    // paging relies on, and a count of 0 is the empty page that ends the list.
    void succeed(int count, bool isNew = false)
    {
        QList<Notification> items;
        for (int i = 0; i < count; ++i)
            items.append(
                Notification{QStringLiteral("اعلان %1-%2").arg(page).arg(i), QStringLiteral("متن"), 90, isNew});
        finish(DataSuccess<QList<Notification>>(items));
    }
};

// Keeps each request in the order it was asked. The functions from bind hold a pointer to this
// object, so it must outlive the blocs using them; the tests declare it before the bloc or the
// scene for that reason.
struct FakeNotices
{
    // Nothing is taken out, so a request stays alive and can still be answered after newer ones
    // were made.
    QList<std::shared_ptr<PendingPage>> calls;
    bool failLaterPages = false; // pages after the first fail on the next turn

    NotificationsCalls bind()
    {
        NotificationsCalls c;
        c.getAllNotifications = [this](int page) {
            auto pending = std::make_shared<PendingPage>();
            pending->page = page;
            calls.append(pending);
            // The zero timer delays the failure until control is back in the event loop, after the
            // caller has received its pending answer. The lambda's own copy of the pointer keeps
            // the request alive until then.
            if (failLaterPages && page > 1)
                QTimer::singleShot(0, pending.get(), [pending] { pending->fail(QStringLiteral("offline")); });
            return PendingPage::answerOf(pending);
        };
        return c;
    }
    // Needs at least one recorded request, so tests that load through the shell first wait for
    // calls to fill.
    PendingPage &last() { return *calls.last(); }
    QList<int> pages() const
    {
        QList<int> out;
        for (const auto &call : calls)
            out.append(call->page);
        return out;
    }
};

} // namespace

class TestNotifications : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }
    // Qt Test runs this before each test function and each data row, while initTestCase runs once
    // for the whole class.
    void init() { resetSession(); }

    // The rows sit on both sides of the unit changes. A month counts as 30 days (43200 minutes)
    // and a year as 12 such months (518400), so 518399 is still 11 months. Results round down: 90
    // minutes is 1 hour. Zero and negative ages share the "just now" text.
    void diffTime_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << qint64(-5) << "همین الان";
        QTest::newRow("0") << qint64(0) << "همین الان";
        QTest::newRow("59") << qint64(59) << "59 دقیقه پیش";
        QTest::newRow("60") << qint64(60) << "1 ساعت پیش";
        QTest::newRow("90") << qint64(90) << "1 ساعت پیش";
        QTest::newRow("1439") << qint64(1439) << "23 ساعت پیش";
        QTest::newRow("1440") << qint64(1440) << "1 روز پیش";
        QTest::newRow("43199") << qint64(43199) << "29 روز پیش";
        QTest::newRow("43200") << qint64(43200) << "1 ماه پیش";
        QTest::newRow("518399") << qint64(518399) << "11 ماه پیش";
        QTest::newRow("518400") << qint64(518400) << "1 سال پیش";
        QTest::newRow("ten years") << qint64(5184000) << "10 سال پیش";
    }
    void diffTime()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(formatDiffTime(minutes), text);
    }

    // Only an empty page ends; short pages go on and nothing is filtered. A failed later page
    // keeps the list and asks the same page again; a failed first page keeps the unread mark.
    void paging()
    {
        FakeNotices fake;
        NotificationsBloc bloc(fake.bind());
        // Set before loading, so the checks below can tell a failed first page, which keeps the
        // mark, from an answered one, which clears it.
        TempDb::setHaveUnreadNotif(true);
        bloc.load();
        QCOMPARE(bloc.state().kind, NotificationsKinds::Loading);
        // Asking for more while the first page is still loading must not send a request, so the
        // count stays at 1.
        bloc.loadMore();
        QCOMPARE(fake.calls.size(), 1);
        fake.last().fail(QStringLiteral("خطا"));
        QCOMPARE(bloc.state().kind, NotificationsKinds::Error);
        QVERIFY(TempDb::haveUnreadNotif());

        // After the error a plain load asks page 1 again, which is why the page list below starts
        // with 1, 1.
        bloc.load();
        fake.last().succeed(3);
        QVERIFY(!TempDb::haveUnreadNotif());
        QCOMPARE(bloc.state().itemCount(), 3);
        bloc.loadMore();
        QCOMPARE(bloc.state().kind, NotificationsKinds::LoadingMore);
        QCOMPARE(bloc.state().itemCount(), 3);
        // A second loadMore while page 2 is pending is ignored; otherwise the list of pages would
        // hold a second 2.
        bloc.loadMore();
        QCOMPARE(fake.pages(), (QList<int>{1, 1, 2}));
        fake.last().fail(QStringLiteral("offline"));
        // A later page's failure goes back to Success with the 3 loaded items, not to Error, which
        // would replace a usable list.
        QCOMPARE(bloc.state().kind, NotificationsKinds::Success);
        QCOMPARE(bloc.state().itemCount(), 3);
        bloc.loadMore();
        QCOMPARE(fake.last().page, 2);
        fake.last().succeed(3); // the same titles again stay
        QCOMPARE(bloc.items()->count(), 6);
        // This is the fifth request. Its empty answer sets reachedEnd, so the loadMore after it
        // sends nothing and the count stays at 5.
        bloc.loadMore();
        fake.last().succeed(0);
        QVERIFY(bloc.reachedEnd());
        QCOMPARE(bloc.state().kind, NotificationsKinds::Success);
        bloc.loadMore();
        QCOMPARE(fake.calls.size(), 5);

        // A reload during a later page: the later page's answer is dropped.
        NotificationsBloc other(fake.bind());
        other.load();
        fake.last().succeed(2);
        other.loadMore();
        // Taken before the reload, because afterwards last() means the new first page. The list
        // still owns the older request, so the reference stays valid.
        PendingPage &later = fake.last();
        other.load();
        later.succeed(5);
        // Still Loading after the old answer arrived shows that it was dropped. The final count of
        // 1 shows that neither the 2 earlier items nor the 5 late ones got into the reloaded list.
        QCOMPARE(other.state().kind, NotificationsKinds::Loading);
        fake.last().succeed(1);
        QCOMPARE(other.items()->count(), 1);
    }

    // An empty first page still clears the unread mark; the page says there is nothing.
    void emptyFirstPageClearsTheMark()
    {
        FakeNotices fake;
        // The callback swaps the bloc factory in the scene's registry, so the page opened by the
        // route talks to the fake.
        ShellScene scene([&fake](Locator &registry) {
            registry.makeNotificationsBloc = [&fake] { return std::make_unique<NotificationsBloc>(fake.bind()); };
        });
        TempDb::setHaveUnreadNotif(true);
        // The dot has to be seen first; otherwise its absence at the end would prove nothing.
        QTRY_VERIFY(scene.item("unreadDot")->isVisible());
        scene.go(QStringLiteral("/notifications"));
        QQuickItem *page = nullptr;
        // value(0) gives null while no such item is shown, so the retry goes on until the page
        // appears.
        QTRY_VERIFY((page = findShown(scene.root(), QStringLiteral("notificationsScreen")).value(0)));
        QTRY_COMPARE(fake.calls.size(), 1);
        QVERIFY(find(page, "notificationsLoading")->isVisible());
        // Opening the page alone leaves the mark; it goes once the first page is answered.
        QVERIFY(scene.item("unreadDot")->isVisible());
        fake.last().succeed(0);
        QTRY_VERIFY(!scene.item("unreadDot")->isVisible());
        QTRY_VERIFY(find(page, "notificationsEmpty")->isVisible());
        QCOMPARE(find(find(page, "notificationsEmpty"), "emptyStateMessage")->property("text").toString(),
                 QStringLiteral("اعلانی برای نمایش وجود ندارد"));
    }

    // The cards, no second page for a short first one, and more asked within 240 px of the
    // end when the user scrolls.
    void listAndScrolling()
    {
        FakeNotices fake;
        ShellScene scene([&fake](Locator &registry) {
            registry.makeNotificationsBloc = [&fake] { return std::make_unique<NotificationsBloc>(fake.bind()); };
        });
        scene.go(QStringLiteral("/notifications"));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = findShown(scene.root(), QStringLiteral("notificationsScreen")).value(0)));
        QTRY_COMPARE(fake.calls.size(), 1);
        QCOMPARE(find(page, "notificationsTitle")->property("text").toString(), QStringLiteral("اعلان\u200cها"));
        // The first notice has no title or content, so its card must fall back to the default
        // title and hide the content. The second has markup in its title, which must appear as
        // typed, and an age of 1440 minutes, shown as 1 day.
        fake.last().finish(DataSuccess<QList<Notification>>(
            QList<Notification>{Notification{QString(), QString(), 0, true},
                                Notification{QStringLiteral("<b>سلام</b>"), QStringLiteral("متن"), 1440, false}}));
        QQuickItem *list = find(page, "notificationsList");
        QTRY_VERIFY(list->isVisible());
        QTRY_COMPARE(findShown(list, QStringLiteral("notificationCard")).size(), 2);
        const QList<QQuickItem *> cards = findShown(list, QStringLiteral("notificationCard"));
        QCOMPARE(find(cards.at(0), "noticeTitle")->property("text").toString(), QStringLiteral("اعلان"));
        QVERIFY(find(cards.at(0), "noticeNew")->isVisible());
        QVERIFY(!find(cards.at(0), "noticeContent")->isVisible());
        QCOMPARE(find(cards.at(0), "noticeAge")->property("text").toString(), QStringLiteral("همین الان"));
        QCOMPARE(find(cards.at(1), "noticeTitle")->property("text").toString(), QStringLiteral("<b>سلام</b>"));
        QCOMPARE(find(cards.at(1), "noticeTitle")->property("textFormat").toInt(), int(Qt::PlainText));
        QVERIFY(!find(cards.at(1), "noticeNew")->isVisible());
        QCOMPARE(find(cards.at(1), "noticeAge")->property("text").toString(), QStringLiteral("1 روز پیش"));
        // Time for an unwanted request to show up: two cards do not fill the view, yet that must
        // not count as scrolling near the end.
        QTest::qWait(200);
        QCOMPARE(fake.calls.size(), 1);

        // A long list: nothing until the user scrolls near the end.
        page->property("controller").value<NotificationsBloc *>()->load();
        QTRY_COMPARE(fake.calls.size(), 2);
        fake.last().succeed(20);
        QTRY_COMPARE(list->property("count").toInt(), 20);
        QTest::qWait(100);
        QCOMPARE(fake.calls.size(), 2);
        // Worked out anew at each use, since a list view may revise its content height and origin
        // as it creates cards. originY is added because the content need not start at 0.
        const auto maxY = [list] {
            return list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height();
        };
        // 300 px before the end lies outside the 240 px zone, so no request may follow; the 200 px
        // used next lies inside it and brings page 2.
        list->setProperty("contentY", maxY() - 300);
        QTest::qWait(50);
        QCOMPARE(fake.calls.size(), 2);
        list->setProperty("contentY", maxY() - 200);
        QTRY_COMPARE(fake.pages(), (QList<int>{1, 1, 2}));
        QTRY_VERIFY(find(page, "notificationsLoadingMore")->isVisible());
    }

    // A later page that keeps failing is asked again once per wheel step over the list, at
    // its very end too, not at every step of the scroll a wheel step starts, and never
    // without one.
    void failedPageOncePerWheelStep()
    {
        FakeNotices fake;
        ShellScene scene([&fake](Locator &registry) {
            registry.makeNotificationsBloc = [&fake] { return std::make_unique<NotificationsBloc>(fake.bind()); };
        });
        scene.go(QStringLiteral("/notifications"));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = findShown(scene.root(), QStringLiteral("notificationsScreen")).value(0)));
        QTRY_COMPARE(fake.calls.size(), 1);
        // Set after page 1 was asked and before it is answered. The first page is exempt in any
        // case, since only pages above 1 fail by themselves.
        fake.failLaterPages = true;
        fake.last().succeed(20);
        QQuickItem *list = find(page, "notificationsList");
        QTRY_COMPARE(list->property("count").toInt(), 20);
        const double maxY =
            list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height();
        list->setProperty("contentY", maxY - 200);
        QTRY_COMPARE(fake.pages(), (QList<int>{1, 2}));
        // Long enough for the failure to arrive and for a retry loop to show itself: the view
        // still rests within the zone, but no new request may come.
        QTest::qWait(300);
        QCOMPARE(fake.pages(), (QList<int>{1, 2}));
        for (int step = 1; step <= 3; ++step) {
            wheelOver(&scene.view, list);
            // Waits for the scroll to end before counting, so repeated requests during the
            // movement would be caught. The totals are then 3, 4 and 5 for the three steps, the
            // last one being page 2 each time.
            QTRY_VERIFY(!list->property("moving").toBool());
            QTest::qWait(300);
            QCOMPARE(fake.pages().size(), 2 + step);
            QCOMPARE(fake.pages().last(), 2);
        }
        QCOMPARE(list->property("count").toInt(), 20);
        QVERIFY(!find(page, "notificationsError")->isVisible());
    }

    // Saves a picture of the page with varied cards: new and old, without a title, without
    // content. The ages cover the units: 12 minutes, 200 minutes as 3 hours, 3000 as 2 days and
    // 600000 as 1 year.
    void look()
    {
        FakeNotices fake;
        ShellScene scene([&fake](Locator &registry) {
            registry.makeNotificationsBloc = [&fake] { return std::make_unique<NotificationsBloc>(fake.bind()); };
        });
        scene.go(QStringLiteral("/notifications"));
        QTRY_COMPARE(fake.calls.size(), 1);
        fake.last().finish(DataSuccess<QList<Notification>>(QList<Notification>{
            Notification{QStringLiteral("قسمت جدید سریال منتشر شد"),
                         QStringLiteral("قسمت هشتم فصل دوم هم‌اکنون در دسترس است."),
                         12, true},
            Notification{QStringLiteral("تخفیف ویژه اشتراک"),
                         QStringLiteral("تا پایان هفته همه اشتراک‌ها با ۳۰٪ تخفیف."),
                         200, true},
            Notification{QString(), QStringLiteral("به‌روزرسانی برنامه آماده است."), 3000,
                         false},
            Notification{QStringLiteral("خوش آمدید"), QString(), 600000, false},
        }));
        QQuickItem *page = findShown(scene.root(), QStringLiteral("notificationsScreen")).value(0);
        QTRY_COMPARE(findShown(page, QStringLiteral("notificationCard")).size(), 4);
        QTest::qWait(300);
        Screenshots::save(scene.view.grabWindow(), QStringLiteral("notifications"));
    }
};

QTEST_MAIN(TestNotifications)
#include "test_notifications.moc"
