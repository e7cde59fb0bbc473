// The requests controller against the fake service: the list's fields, the form's checks and
// its send with the reload, and the status pill.
#include "data/remote/model/videos/post.h"
#include "repository/repository_fixture.h"
#include "screen/requests/bloc/requests_bloc.h"

#include <QTest>
#include <memory>

namespace {
// Drives a RequestsBloc over the fixture's user repository and checks the list it holds, the form
// feedback and what reaches the fake api. load() brings in the two entries below and empties the
// record; a send test then sets new answers for POST and, where the reload matters, for GET before
// it submits. posts() picks the sends out of the record, since the reload adds a GET to it. The
// status pill and watch button tables run without a loaded list.
const QByteArray kRequests = R"([
 {"ID": "31", "title": "Lantern Street", "post_id": " 105 ", "status": "تایید شده", "message": "اضافه شد", "created_at": "1402/10/10"},
 {"ID": "32", "title": "  ", "post_id": "0", "status": "", "message": "<b>x</b>", "created_at": "1402/12/01"}
])";
const QByteArray kReloaded =
    R"([{"ID": "33", "title": "New", "post_id": "", "status": "queued", "message": "", "created_at": "now"}])";
} // namespace

class TestRequests : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;
    std::unique_ptr<RequestsBloc> bloc;

    const RequestsState &state() const { return bloc->state(); }
    void load()
    {
        f->api->on("GET", QStringLiteral("/request"), envelope(kRequests));
        bloc->load();
        QTRY_VERIFY(state().isLoaded());
        f->api->clearRecord();
    }
    QList<FakeRequest> posts() const
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : f->api->requests())
            if (r.method == "POST")
                out.append(r);
        return out;
    }

private Q_SLOTS:
    // The fixture is made first, since the calls are built over its repository's raw pointer;
    // cleanup() goes the other way round for the same reason.
    void init()
    {
        f = std::make_unique<RepositoryFixture>();
        TempDb::apiKey = QStringLiteral("key-1");
        bloc = std::make_unique<RequestsBloc>(RequestsCalls::over(f->user.get()));
    }
    void cleanup()
    {
        bloc->close();
        bloc.reset();
        f.reset();
    }

    void theListsFields()
    {
        load();
        QCOMPARE(state().requests.size(), 2);
        const Request first = state().requests.at(0);
        QCOMPARE(first.id, 31);
        QCOMPARE(first.createdAt, QStringLiteral("1402/10/10"));
        // The padded " 105 " still counts as a post id, and the status is the approved one; both
        // are needed for the entry to open.
        QVERIFY(first.opensPost());
        // The linked post is made from the request alone: id and title are filled, faTitle and
        // thumbnail stay empty.
        const Post post = linkedPostOf(first);
        QCOMPARE(post.id, 105);
        QCOMPARE(post.title, QStringLiteral("Lantern Street"));
        QVERIFY(post.faTitle.isEmpty() && post.thumbnail.isEmpty());
        QVERIFY(!state().requests.at(1).opensPost());
        // -1 means no type is chosen; loading the list doesn't choose one.
        QCOMPARE(state().selectedTypeIndex(), -1);
    }

    void aFailedLoadIsTheError()
    {
        f->api->on("GET", QStringLiteral("/request"), refusal("نشد", 500));
        bloc->load();
        QTRY_COMPARE(state().kind, RequestsKinds::Error);
        QCOMPARE(state().message, QStringLiteral("نشد"));
    }

    // The first row lacks everything and is told only about the type, the second lacks title and
    // year and is told about the title, which fixes the order type, title, year. A text of spaces
    // counts as missing.
    void checksInOrder_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("message");
        QTest::newRow("no type") << -1 << ""
                                 << ""
                                 << "نوع درخواست را انتخاب کنید";
        QTest::newRow("title of spaces") << 0 << "   "
                                         << ""
                                         << "عنوان را وارد کنید";
        QTest::newRow("no year") << 1 << "Dune"
                                 << " "
                                 << "سال انتشار را وارد کنید";
    }
    void checksInOrder()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(QString, message);
        load();
        bloc->selectType(type);
        bloc->submit(title, year);
        QTRY_VERIFY(state().hasFeedback());
        QCOMPARE(state().feedbackText(), message);
        QVERIFY(state().feedbackIsError);
        // The feedback may come before a wrongly sent request would, so the record is read only
        // after a pause.
        QTest::qWait(50);
        QVERIFY(f->api->requests().isEmpty());
    }

    // The trimmed texts go out as multipart fields, the year unchecked; then the list is read
    // again, the type cleared and the confirmation given.
    void sendReloadsAndConfirms()
    {
        load();
        f->api->on("POST", QStringLiteral("/request"), envelope("null"));
        // Replaces the answer load() used, so only the reload can bring id 33.
        f->api->on("GET", QStringLiteral("/request"), envelope(kReloaded));
        bloc->selectType(1);
        QCOMPARE(state().selectedTypeIndex(), 1);
        bloc->submit(QStringLiteral("  Dark  "), QStringLiteral(" abc "));
        QVERIFY(state().isSubmitting);
        // The list is read right after this without another wait, so the submitting flag has to
        // stay up until the reload is done.
        QTRY_VERIFY(!state().isSubmitting);
        QCOMPARE(posts().size(), 1);
        // Copied, because posts() returns a temporary list and a reference into it would dangle.
        const FakeRequest sent = posts().first();
        QCOMPARE(sent.path, QByteArray("/api/request"));
        QCOMPARE(sent.part("title")->data, QByteArray("Dark"));
        QCOMPARE(sent.part("release")->data, QByteArray("abc"));
        // Type index 1 is sent as series; index 0 goes out as film.
        QCOMPARE(sent.part("type")->data, QByteArray("series"));
        QCOMPARE(state().feedbackText(), QStringLiteral("درخواست با موفقیت ثبت شد"));
        QVERIFY(!state().feedbackIsError);
        QCOMPARE(state().selectedTypeIndex(), -1);
        QCOMPARE(state().requests.size(), 1);
        QCOMPARE(state().requests.first().id, 33);
    }

    // Once the POST is accepted the send counts as done: a refused reload neither turns the
    // confirmation into an error nor drops the two entries already shown.
    void aFailedReloadKeepsTheListAndConfirms()
    {
        load();
        f->api->on("POST", QStringLiteral("/request"), envelope("null"));
        f->api->on("GET", QStringLiteral("/request"), refusal("نشد", 500));
        bloc->selectType(0);
        bloc->submit(QStringLiteral("Dune"), QStringLiteral("2021"));
        QTRY_VERIFY(!state().isSubmitting && state().hasFeedback());
        QCOMPARE(posts().first().part("type")->data, QByteArray("film"));
        QCOMPARE(state().feedbackText(), QStringLiteral("درخواست با موفقیت ثبت شد"));
        QCOMPARE(state().requests.size(), 2);
    }

    // A refused send leaves the chosen type at 0, where an accepted one resets it to -1, and shows
    // the service's own text.
    void aFailedSendKeepsTheType()
    {
        load();
        f->api->on("POST", QStringLiteral("/request"), refusal("تکراری"));
        bloc->selectType(0);
        bloc->submit(QStringLiteral("Dune"), QStringLiteral("2021"));
        QTRY_VERIFY(!state().isSubmitting && state().hasFeedback());
        QCOMPARE(state().feedbackText(), QStringLiteral("تکراری"));
        QVERIFY(state().feedbackIsError);
        QCOMPARE(state().selectedTypeIndex(), 0);
    }

    // "رد" anywhere reads as rejected, also inside another word: the service's statuses are
    // matched that way.
    void statusPill_data()
    {
        // An empty status gets the waiting text and an unknown one shows itself trimmed, both in
        // the same blue.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("rejected") << "رد شد"
                                  << "رد شده" << QRgb(0xFFF87171);
        QTest::newRow("merely holds the letters") << "بررسی میگردد"
                                                  << "رد شده" << QRgb(0xFFF87171);
        QTest::newRow("approved") << "تایید شده "
                                  << "تایید شده" << QRgb(0xFF4ADE80);
        QTest::newRow("empty") << ""
                               << "در انتظار بررسی" << QRgb(0xFF38BDF8);
        QTest::newRow("other") << " queued "
                               << "queued" << QRgb(0xFF38BDF8);
    }
    void statusPill()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(QRgb, color);
        const StatusStyle style = requestStatusStyle(status);
        QCOMPARE(style.text, text);
        // QRgb is ARGB, so the comparison also demands full opacity.
        QCOMPARE(style.color.rgba(), color);
    }

    // Opening needs the exact approved status and a post id that is a number other than 0. The
    // last row differs from the pill, which takes the same status with its trailing space as
    // approved.
    void watchButton_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("postId");
        QTest::addColumn<bool>("opens");
        QTest::newRow("approved, 12") << "تایید شده"
                                      << "12" << true;
        QTest::newRow("approved, 0") << "تایید شده"
                                     << "0" << false;
        QTest::newRow("approved, empty") << "تایید شده"
                                         << "" << false;
        QTest::newRow("approved, abc") << "تایید شده"
                                       << "abc" << false;
        QTest::newRow("trailing space") << "تایید شده "
                                        << "12" << false;
    }
    void watchButton()
    {
        QFETCH(QString, status);
        QFETCH(QString, postId);
        QFETCH(bool, opens);
        Request request;
        request.status = status;
        request.postId = postId;
        QCOMPARE(request.opensPost(), opens);
    }
};

QTEST_MAIN(TestRequests)
#include "test_requests.moc"
