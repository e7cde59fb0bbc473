/*
 * Feeds scripted answers to a Paging object and checks which page it asks for next, which ids it
 * keeps and when it stops. Control runs in a loop: startFirst or startNext hands out a request,
 * and take, pageArrived or failed settles it, after which the next one may be asked. A request
 * belongs to a generation, so a new first page or a reset turns earlier requests stale. The last
 * tests cover the two neighbours of that loop: the QML gate that decides when to ask, and the list
 * model that shows the received pages.
 */
#include "core/paging/paged_list_model.h"
#include "core/paging/paging.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// A statically linked QML module is found only if its plugin class is referenced; without this the
// import of Velmora in gateFromQml would fail.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using Ids = QList<qint64>;
using Pages = QList<Ids>;
// Needed to store the rules in a test column. Ids and Pages are QLists of known types, which Qt
// registers by itself.
Q_DECLARE_METATYPE(PagingRules)

namespace {

// Both ends are included, so range(1, 10) holds ten ids, exactly one full page under searchRules.
// A start above the end gives an empty list.
Ids range(qint64 from, qint64 to)
{
    Ids ids;
    for (qint64 id = from; id <= to; ++id)
        ids.append(id);
    return ids;
}

// With these rules a page of nothing but repeats ends paging, yet its repeats are still handed
// back, and a short page does not end it.
PagingRules taxonomyRules() { return PagingRules{0, true, false}; }
// The defaults: repeats neither end paging nor get dropped, so an empty page is what ends it in
// the rows below.
PagingRules noticeRules() { return PagingRules{}; }
// A page of fewer than ten ids ends paging, and ids already held are left out of what a page adds.
PagingRules searchRules() { return PagingRules{10, true, true}; }

} // namespace

class TestPaging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pages arrive one after another; each row lists what each page adds and whether
    // paging has ended after it.
    void pageRules_data()
    {
        // The three lists of a row run in parallel: entry n of added and ended belongs to page n.
        // They must be equally long, because pageRules indexes them all with the position in
        // pages.
        QTest::addColumn<PagingRules>("rules");
        QTest::addColumn<Pages>("pages");
        QTest::addColumn<Pages>("added");
        QTest::addColumn<QList<bool>>("ended");

        QTest::newRow("whole pages") << taxonomyRules() << Pages{{1, 2}, {3, 4}} << Pages{{1, 2}, {3, 4}}
                                     << QList<bool>{false, false};
        QTest::newRow("empty first page ends") << taxonomyRules() << Pages{{}} << Pages{{}} << QList<bool>{true};
        QTest::newRow("empty later page ends")
            << taxonomyRules() << Pages{{1}, {}} << Pages{{1}, {}} << QList<bool>{false, true};
        QTest::newRow("short page goes on")
            << taxonomyRules() << Pages{{1}, {2}} << Pages{{1}, {2}} << QList<bool>{false, false};
        // The order of ids does not matter: 2 and 1 are both held from page one, so page two
        // brings nothing new and ends paging.
        QTest::newRow("all repeats end, repeats kept")
            << taxonomyRules() << Pages{{1, 2}, {2, 1}} << Pages{{1, 2}, {2, 1}} << QList<bool>{false, true};
        // Id 3 is new, which is enough to go on. Under these rules 1 and 2 are added a second time
        // along with it.
        QTest::newRow("one new id among repeats goes on")
            << taxonomyRules() << Pages{{1, 2}, {1, 2, 3}} << Pages{{1, 2}, {1, 2, 3}} << QList<bool>{false, false};
        // A page is compared with the ids held before it came, not with itself, so the second 1
        // counts as new here.
        QTest::newRow("repeats within the first page are not repeats")
            << taxonomyRules() << Pages{{1, 1}, {2}} << Pages{{1, 1}, {2}} << QList<bool>{false, false};
        // Page three repeats 1 from page one and 2 from page two. Comparing with the previous page
        // alone would take 1 for new and go on.
        QTest::newRow("repeats of a page before the last")
            << taxonomyRules() << Pages{{1}, {2}, {1, 2}} << Pages{{1}, {2}, {1, 2}} << QList<bool>{false, false, true};
        QTest::newRow("notices: repeats go on") << noticeRules() << Pages{{1, 2}, {1, 2}, {}}
                                                << Pages{{1, 2}, {1, 2}, {}} << QList<bool>{false, false, true};
        // Ids 6 to 10 are held from page one, so page two adds just 11 to 15.
        QTest::newRow("search: only new ids added") << searchRules() << Pages{range(1, 10), range(6, 15)}
                                                    << Pages{range(1, 10), range(11, 15)} << QList<bool>{false, false};
        QTest::newRow("search: no new id ends") << searchRules() << Pages{range(1, 10), range(1, 10)}
                                                << Pages{range(1, 10), {}} << QList<bool>{false, true};
        // Nine ids are one under the page size of ten, which ends paging although all nine are
        // new.
        QTest::newRow("search: short first page ends")
            << searchRules() << Pages{range(1, 9)} << Pages{range(1, 9)} << QList<bool>{true};
        // Page two has ten ids, of which 5 to 10 are repeats. The size is measured before they are
        // dropped; measured on the four kept ids, paging would end here.
        QTest::newRow("search: repeats count toward a full page")
            << searchRules() << Pages{range(1, 10), range(5, 14)} << Pages{range(1, 10), range(11, 14)}
            << QList<bool>{false, false};
    }

    void pageRules()
    {
        QFETCH(PagingRules, rules);
        QFETCH(Pages, pages);
        QFETCH(Pages, added);
        QFETCH(QList<bool>, ended);

        Paging paging(rules);
        // Held as an optional so that the loop can treat the first request and the later ones from
        // startNext alike.
        std::optional<Paging::Request> request = paging.startFirst();
        for (int at = 0; at < pages.size(); ++at) {
            // Fails when paging ended earlier than the row says, and stops the test before the
            // empty request is dereferenced.
            QVERIFY2(request, qPrintable(QStringLiteral("page %1 not asked").arg(at + 1)));
            QCOMPARE(request->page, at + 1);
            QCOMPARE(request->first, at == 0);
            // The last argument tells take how to read the id of an item. The items here are ids
            // already, so it returns them unchanged.
            const auto kept = paging.take(*request, pages.at(at), [](qint64 id) { return id; });
            QVERIFY(kept);
            QCOMPARE(*kept, added.at(at));
            QCOMPARE(paging.reachedEnd(), ended.at(at));
            QCOMPARE(paging.pagesReceived(), at + 1);
            QVERIFY(!paging.inFlight());
            request = paging.startNext();
        }
        // The loop leaves one request more than there were pages. It must exist exactly when the
        // last page did not end paging.
        QCOMPARE(request.has_value(), !ended.last());
    }

    // The next page is asked only when nothing is in flight and paging has not ended; a
    // failure keeps the counter, so the same page is asked again.
    void requestFlow()
    {
        Paging paging(taxonomyRules());
        // Nothing can follow before a first page was asked, so startNext gives no request on a
        // fresh object.
        QVERIFY(!paging.startNext());
        const Paging::Request first = paging.startFirst();
        QVERIFY(paging.inFlight());
        QVERIFY(!paging.startNext());
        QVERIFY(paging.take(first, Ids{1}, [](qint64 id) { return id; }));

        const std::optional<Paging::Request> second = paging.startNext();
        QVERIFY(second);
        QCOMPARE(second->page, 2);
        QVERIFY(!paging.startNext());
        // The result true means the failure belonged to the current request and was accepted; a
        // stale one gives false.
        QVERIFY(paging.failed(*second));
        QVERIFY(!paging.inFlight());
        QCOMPARE(paging.pagesReceived(), 1);
        QVERIFY(paging.hasMore());

        const std::optional<Paging::Request> again = paging.startNext();
        QVERIFY(again);
        QCOMPARE(again->page, 2);
        // An accepted empty page still gives a value, an empty list. No value at all is kept for
        // stale answers.
        QVERIFY(paging.pageArrived(*again, Ids{}));
        QVERIFY(paging.reachedEnd());
        QVERIFY(!paging.startNext());

        // Nothing follows a failed first page but the first page again.
        Paging failedFirst(taxonomyRules());
        QVERIFY(failedFirst.failed(failedFirst.startFirst()));
        QVERIFY(!failedFirst.startNext());

        // A new first page starts over, also after the end.
        const Paging::Request restart = paging.startFirst();
        QCOMPARE(restart.page, 1);
        QVERIFY(paging.hasMore());
        QCOMPARE(paging.pagesReceived(), 0);
    }

    // A list whose failed later page ends it, and a list kept after a failed reload: the held
    // ids still drop repeats, and paging goes on from the page given.
    void failureEndsAndRestore()
    {
        // The third flag drops repeats and the fourth makes a failed later page end the list,
        // unlike in requestFlow, where the same page is asked again.
        Paging paging(PagingRules{0, false, true, true});
        const auto idOf = [](qint64 id) { return id; };
        QVERIFY(paging.take(paging.startFirst(), Ids{1, 2}, idOf));
        const std::optional<Paging::Request> second = paging.startNext();
        QVERIFY(paging.failed(*second));
        QVERIFY(paging.reachedEnd());
        QVERIFY(!paging.startNext());

        // Restoring sets the counter to one page and the held ids to 1, 2 and 3, and lifts the
        // end. The next request is therefore page 2, and of its ids 3 and 4 only 4 is kept.
        paging.restore(1, Ids{1, 2, 3});
        QVERIFY(paging.hasMore() && !paging.inFlight());
        const std::optional<Paging::Request> next = paging.startNext();
        QCOMPARE(next->page, 2);
        QCOMPARE(*paging.take(*next, Ids{3, 4}, idOf), Ids{4});
        // Restoring an empty list counts as the end, so there is nothing to continue from.
        paging.restore(1, Ids{});
        QVERIFY(paging.reachedEnd());
    }

    // Answers of an older generation change nothing, above all not the in-flight flag.
    void staleAnswersDropped_data()
    {
        QTest::addColumn<bool>("laterPage");
        QTest::addColumn<bool>("asFailure");
        QTest::newRow("old first page") << false << false;
        QTest::newRow("old first page fails") << false << true;
        QTest::newRow("old later page") << true << false;
        QTest::newRow("old later page fails") << true << true;
    }

    void staleAnswersDropped()
    {
        QFETCH(bool, laterPage);
        QFETCH(bool, asFailure);
        Paging paging(taxonomyRules());
        Paging::Request old = paging.startFirst();
        if (laterPage) {
            // Page one has to be accepted first, since startNext gives nothing while it is in
            // flight.
            QVERIFY(paging.pageArrived(old, Ids{1, 2}));
            old = *paging.startNext();
        }
        // Unlike startNext, startFirst is not held back by a request in flight. It opens a new
        // generation, which makes the old request stale.
        const Paging::Request current = paging.startFirst();
        QVERIFY(!paging.isCurrent(old));

        if (asFailure)
            QVERIFY(!paging.failed(old));
        else
            QVERIFY(!paging.pageArrived(old, Ids{}));
        // The new request is still waiting. Had the stale answer cleared the flag, startNext could
        // send a second request beside it.
        QVERIFY(paging.inFlight());
        QVERIFY(paging.hasMore());
        QCOMPARE(paging.pagesReceived(), 0);
        QVERIFY(!paging.startNext());

        // The held ids of the old generation are forgotten: 1 and 2 are new again.
        const auto kept = paging.pageArrived(current, Ids{1, 2});
        QVERIFY(kept);
        QCOMPARE(kept->size(), 2);
        QVERIFY(!paging.inFlight());
        QVERIFY(paging.pageArrived(*paging.startNext(), Ids{3}));
        QVERIFY(paging.hasMore());
    }

    // A reset drops the request in flight at once: nothing is in flight, its answer is stale,
    // and only a new first page follows.
    void resetDropsTheRequestInFlight()
    {
        Paging paging(searchRules());
        const Paging::Request first = paging.startFirst();
        QVERIFY(paging.pageArrived(first, range(1, 10)));
        const Paging::Request second = *paging.startNext();
        paging.reset();
        QVERIFY(!paging.inFlight());
        QCOMPARE(paging.pagesReceived(), 0);
        QVERIFY(!paging.isCurrent(second));
        // Ids 11 to 20 would make a full page of new ids, so staleness is the sole reason to
        // refuse them.
        QVERIFY(!paging.pageArrived(second, range(11, 20)));
        QVERIFY(!paging.failed(second));
        QVERIFY(!paging.startNext());
        const Paging::Request again = paging.startFirst();
        QCOMPARE(again.page, 1);
        // The ids held before the reset are forgotten.
        QCOMPARE(paging.pageArrived(again, range(1, 10))->size(), 10);
    }

    void shouldLoadMore_data()
    {
        QTest::addColumn<bool>("hasPosition");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no position yet") << false << 0.0 << 5000.0 << true;
        QTest::newRow("cannot scroll") << true << 0.0 << 0.0 << true;
        QTest::newRow("shorter than the view") << true << 0.0 << -120.0 << true;
        QTest::newRow("far from the end") << true << 0.0 << 5000.0 << false;
        // The distance passed below is 400. Here 5000 - 4599 leaves 401, one too many, while 4600
        // in the next row leaves exactly 400 and loads.
        QTest::newRow("just outside the distance") << true << 4599.0 << 5000.0 << false;
        QTest::newRow("at the distance") << true << 4600.0 << 5000.0 << true;
        QTest::newRow("at the end") << true << 5000.0 << 5000.0 << true;
        QTest::newRow("overshoot") << true << 5050.0 << 5000.0 << true;
        QTest::newRow("short list, distance covers it") << true << 0.0 << 300.0 << true;
    }

    void shouldLoadMore()
    {
        QFETCH(bool, hasPosition);
        QFETCH(double, position);
        QFETCH(double, maxExtent);
        QFETCH(bool, expected);
        QCOMPARE(Paging::shouldLoadMore(hasPosition, position, maxExtent, 400), expected);
    }

    // QML pages ask through a LoadMoreGate over their list: near the end only, never while
    // the page is hidden, and after a failed page not without a gesture of the user.
    void gateFromQml()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // A hundred rows of 50 make 5000 of content in a view of 200, so contentY can reach 4800.
        // The list also serves as pageItem, which lets the test hide the page by hiding the list.
        component.setData("import QtQuick\n"
                          "import Velmora\n"
                          "Window {\n"
                          "    width: 200; height: 200; visible: true\n"
                          "    property alias list: list\n"
                          "    property alias gate: gate\n"
                          "    ListView { id: list; anchors.fill: parent; model: 100\n"
                          "        delegate: Item { width: 200; height: 50 } }\n"
                          "    LoadMoreGate { id: gate; pageItem: list; flickable: list; distance: 400 }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/gate.qml")));
        std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        // Both pointers are borrowed from the window, which owns the objects, and are valid as
        // long as it lives.
        QObject *list = window->property("list").value<QObject *>();
        QObject *gate = window->property("gate").value<QObject *>();
        const auto wanted = [gate](bool afterFailure) {
            bool answer = false;
            QMetaObject::invokeMethod(gate, "wanted", Q_RETURN_ARG(bool, answer), Q_ARG(bool, true),
                                      Q_ARG(bool, afterFailure));
            return answer;
        };
        QVERIFY(!wanted(false));
        // This gives 4700, which is 100 short of the end and well within the distance of 400. At
        // the top 4800 were left.
        list->setProperty("contentY", 100 * 50 - 200 - 100);
        QVERIFY(wanted(false));
        // The position has not changed; the failure flag alone turns the answer to no.
        QVERIFY(!wanted(true));
        list->setProperty("visible", false);
        QVERIFY(!wanted(false));
    }

    // A later page is inserted below the rows shown; only a first page resets.
    void modelInsertsLaterPages()
    {
        PagedListModel model;
        // The spies are set up before the first replace so that their counts cover the whole life
        // of the model.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy counts(&model, &PagedListModel::countChanged);

        model.replace(QVariantList{QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.count(), 2);

        model.append(QVariantList{QStringLiteral("c"), QStringLiteral("a")});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 1);
        // Arguments 1 and 2 of rowsInserted are the first and last new row: two rows were there,
        // so the new ones are 2 and 3. The repeated "a" is inserted too, since the model does not
        // look for repeats.
        QCOMPARE(inserts.last().at(1).toInt(), 2);
        QCOMPARE(inserts.last().at(2).toInt(), 3);
        QCOMPARE(model.count(), 4);
        QCOMPARE(counts.count(), 2);

        // An empty page must stay silent: an insertion of no rows has no valid first and last row
        // to announce.
        model.append({});
        QCOMPARE(inserts.count(), 1);
        QCOMPARE(counts.count(), 2);

        const QHash<int, QByteArray> roles = model.roleNames();
        QCOMPARE(roles.value(PagedListModel::ItemRole), QByteArray("item"));
        QCOMPARE(roles.value(PagedListModel::ModelDataRole), QByteArray("modelData"));
        QCOMPARE(model.data(model.index(2), PagedListModel::ItemRole).toString(), QStringLiteral("c"));
        QCOMPARE(model.data(model.index(3), PagedListModel::ModelDataRole).toString(), QStringLiteral("a"));
        QCOMPARE(model.get(0).toString(), QStringLiteral("a"));
        QVERIFY(!model.get(4).isValid());
        QVERIFY(!model.get(-1).isValid());

        // An empty first page still resets the model, and the count signal fires because the count
        // falls from 4 to 0.
        model.replace({});
        QCOMPARE(resets.count(), 2);
        QCOMPARE(model.count(), 0);
        QCOMPARE(counts.count(), 3);
    }
};

// The form with a GUI application is needed because gateFromQml opens a window.
QTEST_MAIN(TestPaging)
#include "test_paging.moc"
