/*
 * Runs a PagedFeed through scripted requests and answers, then checks its items, the rows of its
 * model and whether it expects more. A script takes requests from startOver() and startNext() and
 * later passes them to fetch() with a ready answer, so answers can come late or out of order
 * without a timer or network. Owner supplies the guard that fetch() takes. Two further tests cover
 * a closed owner and removal by predicate.
 */
#include "core/paging/paged_feed.h"

#include <QCoroTask>
#include <QTest>

#include <memory>

using Ids = QList<qint64>;
// Needed for the rules to travel through a test data column, and it has to stand outside any
// namespace. Ids needs no such line, as Qt registers a QList of a known type by itself.
Q_DECLARE_METATYPE(PagingRules)

namespace {

// Each item is its own id, so equal numbers count as repeats.
qint64 idOf(const qint64 &id) { return id; }

// The owner a feed lives in; its guard is what the feed checks after the wait.
struct Owner : Bloc<int>
{
    // The int state plays no part; the tests use only guard() and close().
    Owner() : Bloc(0) { }
    using BlocBase::guard;
};

// A page call that has answered already: the ids, or a failure when there are none.
QCoro::Task<DataState<Ids>> answered(std::optional<Ids> page)
{
    // No value means failure, while an empty list is a success with no rows. The feed treats the
    // two differently.
    if (!page)
        co_return DataError<Ids>(QStringLiteral("no page"));
    co_return DataSuccess<Ids>(std::move(*page));
}

QString outcomeName(PageOutcome::Kind kind)
{
    switch (kind) {
        case PageOutcome::Stale:
            return QStringLiteral("stale");
        case PageOutcome::FirstPageFailed:
            return QStringLiteral("first failed");
        case PageOutcome::LaterPageFailed:
            return QStringLiteral("later failed");
        case PageOutcome::Added:
            return QStringLiteral("added");
    }
    // A kind without a case gives an empty name, which matches no expected outcome.
    return {};
}

Ids rowsOf(const PagedListModel &model)
{
    Ids ids;
    for (const QVariant &row : model.items())
        ids.append(row.value<qint64>());
    return ids;
}

} // namespace

class TestPagedFeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Steps in order: "first" and "next" ask a page (asks are numbered from 0); "=N ids"
    // answers ask N with those ids, "=N fail" with a failure. Each answer gives an outcome.
    void answers_data()
    {
        QTest::addColumn<PagingRules>("rules");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<Ids>("held");
        QTest::addColumn<bool>("hasMore");

        // The fields are filled by position. As the rows show, the first is the size below which a
        // page is the last, with 0 turning that off; the second keeps the feed asking after a
        // later page fails; the third drops repeats.
        const PagingRules plain{};
        const PagingRules endOnFailure{0, false, true, true};
        const PagingRules shortBelowTen{10, true, true};
        const PagingRules keepRepeats{0, true, false};

        QTest::newRow("pages append in order") << plain << QStringList{"first", "=0 1 2", "next", "=1 3 4"}
                                               << QStringList{"added", "added"} << Ids{1, 2, 3, 4} << true;
        // Ask 1 replaces ask 0 before either is answered, so the 9 is dropped and only 1 and 2 are
        // held.
        QTest::newRow("stale answer dropped") << plain << QStringList{"first", "first", "=0 9", "=1 1 2"}
                                              << QStringList{"stale", "added"} << Ids{1, 2} << true;
        QTest::newRow("stale later page dropped after a new first page")
            << plain << QStringList{"first", "=0 1", "next", "first", "=1 2", "=2 5"}
            << QStringList{"added", "stale", "added"} << Ids{5} << true;
        QTest::newRow("stale failure dropped") << plain << QStringList{"first", "first", "=0 fail", "=1 1"}
                                               << QStringList{"stale", "added"} << Ids{1} << true;
        // More is still expected after the failure, so the first page can be asked again.
        QTest::newRow("first page failed holds nothing")
            << plain << QStringList{"first", "=0 fail"} << QStringList{"first failed"} << Ids{} << true;
        QTest::newRow("first page failed after pages drops them")
            << plain << QStringList{"first", "=0 1 2", "first", "=1 fail"} << QStringList{"added", "first failed"}
            << Ids{} << true;
        QTest::newRow("later page failed keeps the pages and is asked again")
            << plain << QStringList{"first", "=0 1 2", "next", "=1 fail", "next", "=2 3"}
            << QStringList{"added", "later failed", "added"} << Ids{1, 2, 3} << true;
        QTest::newRow("later page failed ends where failures end")
            << endOnFailure << QStringList{"first", "=0 1", "next", "=1 fail"} << QStringList{"added", "later failed"}
            << Ids{1} << false;
        QTest::newRow("short page ends") << shortBelowTen << QStringList{"first", "=0 1 2 3"} << QStringList{"added"}
                                         << Ids{1, 2, 3} << false;
        // "=1" carries no ids, so it is an empty success: the outcome is "added", nothing is
        // added, and the feed ends even without a size limit.
        QTest::newRow("empty page ends") << plain << QStringList{"first", "=0 1", "next", "=1"}
                                         << QStringList{"added", "added"} << Ids{1} << false;
        QTest::newRow("repeats kept") << keepRepeats << QStringList{"first", "=0 1 2", "next", "=1 2 3"}
                                      << QStringList{"added", "added"} << Ids{1, 2, 2, 3} << true;
        // The 2 is held once, but 3 is new, so the feed goes on.
        QTest::newRow("repeats dropped") << endOnFailure << QStringList{"first", "=0 1 2", "next", "=1 2 3"}
                                         << QStringList{"added", "added"} << Ids{1, 2, 3} << true;
        // Ten ids are not a short page under this rule. The feed ends because none of them is new.
        QTest::newRow("a page of repeats only ends")
            << shortBelowTen << QStringList{"first", "=0 1 2 3 4 5 6 7 8 9 10", "next", "=1 1 2 3 4 5 6 7 8 9 10"}
            << QStringList{"added", "added"} << Ids{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << false;
    }

    void answers()
    {
        QFETCH(PagingRules, rules);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, outcomes);
        QFETCH(Ids, held);
        QFETCH(bool, hasMore);

        Owner owner;
        PagedListModel model;
        // The feed writes to the model through this pointer, so the model is declared first and
        // destroyed last.
        PagedFeed<qint64> feed(rules, &idOf, &model);
        QList<Paging::Request> asked;
        QStringList seen;
        for (const QString &step : steps) {
            if (step == QLatin1String("first")) {
                // Requests are kept in the order asked, so an "=N" step can answer an old one
                // after a newer one was made.
                asked.append(feed.startOver());
                continue;
            }
            if (step == QLatin1String("next")) {
                const std::optional<Paging::Request> next = feed.startNext();
                // An empty result means the feed refuses to ask. The check leaves the test before
                // the value is read.
                QVERIFY2(next, qPrintable(step));
                asked.append(*next);
                continue;
            }
            // "=1 3 4" loses its sign and splits into 1, 3 and 4; the 1 picks the request and the
            // rest are the ids.
            QStringList words = step.mid(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const Paging::Request request = asked.at(words.takeFirst().toInt());
            std::optional<Ids> page;
            if (words != QStringList{QStringLiteral("fail")}) {
                page.emplace();
                for (const QString &word : words)
                    page->append(word.toLongLong());
            }
            // Waits for the fetch to finish, so each answer is fully applied before the next step.
            const PageOutcome outcome = QCoro::waitFor(feed.fetch(request, answered(page), owner.guard()));
            seen.append(outcomeName(outcome.kind));
            if (outcome.kind == PageOutcome::FirstPageFailed || outcome.kind == PageOutcome::LaterPageFailed)
                QCOMPARE(outcome.message, QStringLiteral("no page"));
        }
        QCOMPARE(seen, outcomes);
        QCOMPARE(feed.items(), held);
        // The feed's items and the model's rows must agree in order and in repeats, not just in
        // number.
        QCOMPARE(rowsOf(model), held);
        QCOMPARE(feed.hasMore(), hasMore);
        // Each script ends by answering its newest request, so nothing may still be marked as on
        // its way.
        QVERIFY(!feed.paging().inFlight());
    }

    // The owner closed while the page was on its way: the answer touches nothing.
    void ownerGoneIsStale()
    {
        auto owner = std::make_unique<Owner>();
        PagedListModel model;
        PagedFeed<qint64> feed({}, &idOf, &model);
        const Paging::Request first = feed.startOver();
        // The guard is taken while the owner is open. The owner object itself stays alive, so
        // close() alone has to make the guard fail.
        const BlocGuard alive = owner->guard();
        owner->close();
        // The request is the newest and the answer a success, which leaves the closed owner as the
        // one reason for a stale outcome.
        const PageOutcome outcome = QCoro::waitFor(feed.fetch(first, answered(Ids{1, 2}), alive));
        QCOMPARE(outcome.kind, PageOutcome::Stale);
        QVERIFY(feed.items().isEmpty());
        QCOMPARE(model.count(), 0);
    }

    // Removing by predicate drops the items and their rows together.
    void removeIfDropsRows()
    {
        Owner owner;
        PagedListModel model;
        PagedFeed<qint64> feed({}, &idOf, &model);
        const Paging::Request first = feed.startOver();
        QCoro::waitFor(feed.fetch(first, answered(Ids{1, 2, 3}), owner.guard()));
        // The middle id is removed so that a row dropped at the wrong place would show: 1, 2, 3
        // must become 1, 3 in both the feed and the model.
        QCOMPARE(feed.removeIf([](qint64 id) { return id == 2; }), 1);
        QCOMPARE(feed.items(), (Ids{1, 3}));
        QCOMPARE(rowsOf(model), (Ids{1, 3}));
    }
};

// No window is needed, but the core application is, for the event loop behind QCoro::waitFor().
QTEST_GUILESS_MAIN(TestPagedFeed)
#include "test_paged_feed.moc"
