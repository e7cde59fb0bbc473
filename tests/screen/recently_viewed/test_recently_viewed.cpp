// The recently viewed controller against the fake service: paging by page size, removing
// a title's entries, and clearing all in one request; the time-left line and the columns.
#include "repository/repository_fixture.h"
#include "screen/recently_viewed/bloc/recently_viewed_bloc.h"
#include "support/persian_texts.h"

#include <QTest>
#include <memory>
#include <vector>

namespace {
// Drives a RecentlyViewedBloc over the fixture's video repository and checks both the state it
// shows and the requests that reach the fake api. loadWith() serves a first page built by
// entriesJson() and empties the request record, so the counts start from zero; answerDeletes()
// then sets the reply to removals. The last two tables call free functions and need no loaded
// list.
QByteArray entriesJson(const std::vector<qint64> &ids)
{
    nlohmann::json list = nlohmann::json::array();
    for (qint64 id : ids) {
        nlohmann::json entry = {{"title", "T" + std::to_string(id)},
                                {"fa_title", ""},
                                {"thumbnail", ""},
                                {"bg_thumbnail", ""},
                                {"imdb_rate", "7"},
                                {"has_dubbed", false},
                                {"genres_id", nlohmann::json::array()},
                                {"years", nlohmann::json::array()},
                                {"summary", ""},
                                {"remaining_time", "5 min"},
                                {"watch_percentage", 40.0},
                                {"current_time", 100},
                                {"duration", 200}};
        if (id >= 0)
            entry["id"] = id; // a negative id stands for a missing one
        list.push_back(entry);
    }
    return QByteArray::fromStdString(list.dump());
}

std::vector<qint64> range(qint64 from, qint64 count)
{
    std::vector<qint64> ids;
    for (qint64 id = from; id < from + count; ++id)
        ids.push_back(id);
    return ids;
}
} // namespace

class TestRecentlyViewed : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;
    std::unique_ptr<RecentlyViewedBloc> bloc;

    const RecentlyViewedState &state() const { return bloc->state(); }
    // Returns once the first load is over. The GET answer stays set and ignores the page number,
    // so a later page brings the same entries again.
    void loadWith(const QByteArray &page1)
    {
        f->api->on("GET", QStringLiteral("/recently_viewed"), envelope(page1));
        bloc->load();
        QTRY_VERIFY(!state().isLoadingKind());
        f->api->clearRecord();
    }
    // Matches the method alone, so a removal sent to a wrong path still gets its answer and is
    // caught by the comparison of the target.
    void answerDeletes(FakeAnswer answer)
    {
        f->api->setFallback([answer](const FakeRequest &request) {
            return request.method == "DELETE" ? answer : FakeAnswer::json(404, QByteArray("{}"));
        });
    }

private Q_SLOTS:
    // Runs before each data row too, so no answer or recorded request carries over. The fixture
    // comes first because the calls are built over its repository's raw pointer.
    void init()
    {
        f = std::make_unique<RepositoryFixture>();
        TempDb::apiKey = QStringLiteral("key-1");
        bloc = std::make_unique<RecentlyViewedBloc>(RecentlyViewedCalls::over(f->video.get()));
    }
    // The reverse order of init(): the controller goes while the repository behind its calls is
    // still alive.
    void cleanup()
    {
        bloc->close();
        bloc.reset();
        f.reset();
    }

    // The two rows sit on either side of the page size of 20: a page one short is the last.
    void pageSizeEndsPaging_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hasMore");
        QTest::newRow("19") << 19 << false;
        QTest::newRow("20") << 20 << true;
    }
    void pageSizeEndsPaging()
    {
        QFETCH(int, count);
        QFETCH(bool, hasMore);
        loadWith(entriesJson(range(1, count)));
        QCOMPARE(state().kind, RecentlyViewedKinds::Success);
        QCOMPARE(state().hasMore, hasMore);
        bloc->loadMore();
        // With 19 entries nothing is loading, so the check below would pass at once; this pause
        // gives a request sent by mistake time to be recorded.
        QTest::qWait(50);
        QTRY_VERIFY(!state().isLoadingKind());
        QCOMPARE(f->api->requests().size(), hasMore ? 1 : 0);
        if (hasMore) {
            QCOMPARE(f->api->requests().first().rawQuery, QByteArray("page=2"));
            QCOMPARE(state().itemCount(), 2 * count); // repeats stay
        }
    }

    // Both entries of a title go with one request; an entry without an id offers no removal
    // and sends nothing, since the id 0 empties the whole list.
    void removingATitleRemovesItsEntries()
    {
        loadWith(entriesJson({7, 3, 7, -1}));
        answerDeletes(envelope("null"));
        bloc->remove(0);
        QTest::qWait(50);
        QVERIFY(f->api->requests().isEmpty());
        QVERIFY(!state().isBusy());

        bloc->remove(7);
        // Read before the event loop runs again: the busy mark is set inside remove() itself.
        QCOMPARE(state().busyPostId(), 7);
        QTRY_VERIFY(!state().isBusy());
        QCOMPARE(f->api->requests().size(), 1);
        QCOMPARE(f->api->requests().first().method, QByteArray("DELETE"));
        QCOMPARE(f->api->requests().first().target, QByteArray("/api/recently_viewed/7/delete?method=delete"));
        // Of four entries the two with id 7 are gone; 3 and the one without an id remain.
        QCOMPARE(state().itemCount(), 2);
        QCOMPARE(bloc->items()->count(), 2);
        QCOMPARE(state().items.at(0).post.id, 3);
        QVERIFY(!state().hasFeedback());
    }

    void clearAllIsOneRequest()
    {
        loadWith(entriesJson({1, 2}));
        answerDeletes(envelope("null"));
        bloc->clearAll();
        // Already set when clearAll() returns, so the removal below meets a clearing in progress.
        QVERIFY(state().isClearingAll);
        bloc->remove(1); // dropped while clearing
        QTRY_VERIFY(!state().isClearingAll);
        QCOMPARE(f->api->requests().size(), 1);
        QCOMPARE(f->api->requests().first().target, QByteArray("/api/recently_viewed/0/delete?method=delete"));
        QCOMPARE(state().itemCount(), 0);
        QVERIFY(!state().hasMore);
        QCOMPARE(state().feedbackText(), shownText(QStringLiteral("همه مشاهدههای اخیر حذف شدند")));
        QVERIFY(!state().feedbackIsError);
        bloc->loadMore();
        QTest::qWait(50);
        QCOMPARE(f->api->requests().size(), 1);
    }

    // A refusal leaves both entries in the list, and the service's own text becomes the feedback.
    void aFailedClearAllKeepsTheEntries()
    {
        loadWith(entriesJson({1, 2}));
        answerDeletes(refusal("نشد", 500));
        bloc->clearAll();
        QTRY_VERIFY(state().hasFeedback());
        QCOMPARE(state().feedbackText(), QStringLiteral("نشد"));
        QVERIFY(state().feedbackIsError);
        QCOMPARE(state().itemCount(), 2);
        QVERIFY(!state().isClearingAll);
    }

    // A text already holding باقی is kept as it is, a blank one gives no label, and the plain one
    // is trimmed and gets the ending: " 12 min " becomes "12 min باقی مانده".
    void remainingLabel_data()
    {
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("label");
        QTest::newRow("holds باقی") << QStringLiteral("۵ دقیقه باقی") << QStringLiteral("۵ دقیقه باقی");
        QTest::newRow("blank") << QStringLiteral("  ") << QString();
        QTest::newRow("plain") << QStringLiteral(" 12 min ") << QStringLiteral("12 min باقی مانده");
    }
    void remainingLabel()
    {
        QFETCH(QString, remaining);
        QFETCH(QString, label);
        // The :: is needed because this test method hides the free function of the same name.
        QCOMPARE(::remainingLabel(remaining), label);
    }

    // 699 and 700 pin the step to two columns exactly; the third column starts somewhere above 950
    // and no later than 1000.
    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("699") << 699.0 << 1;
        QTest::newRow("700") << 700.0 << 2;
        QTest::newRow("950") << 950.0 << 2;
        QTest::newRow("1000") << 1000.0 << 3;
        QTest::newRow("1400") << 1400.0 << 4;
    }
    void columns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(recentlyViewedColumns(width), columns);
    }
};

QTEST_MAIN(TestRecentlyViewed)
#include "test_recently_viewed.moc"
