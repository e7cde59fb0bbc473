// The support page's controller and the ticket page's controller against the fake service:
// departments and lists, the tab switch with late answers, new tickets, the conversation,
// replies and the closed state; the status pills and the messenger links.
#include "repository/repository_fixture.h"
#include "screen/tickets/bloc/ticket_details_bloc.h"
#include "screen/tickets/bloc/tickets_bloc.h"
#include "support/pending_answer.h"

#include <QTest>
#include <memory>

namespace {
// The ids are JSON strings here, while the tests compare them as integers, so loading has to
// convert them.
const QByteArray kDepartments = R"([{"ID": "1", "name": "فنی"}, {"ID": "2", "name": "مالی"}])";
// Tickets 5 and 9 have the same title once spaces are trimmed, which is what the lookup by title
// needs to face two matches. Ticket 3 has a null title, for the placeholder. The order 5, 9, 3 is
// not sorted, so comparing ids also shows that the order received is kept.
const QByteArray kTickets = R"([
 {"ID": "5", "title": "پخش", "department": "1", "status_name": "باز", "created_at": "1403/01/01", "updated_at": ""},
 {"ID": "9", "title": " پخش ", "department": "1", "status_name": "باز", "created_at": "1403/01/02", "updated_at": ""},
 {"ID": "3", "title": null, "department": "2", "status_name": "بسته", "created_at": "1402/01/01", "updated_at": ""}
])";
// Its id 70 does not occur among the tickets, so the ids alone tell which of the two lists landed.
const QByteArray kReports =
    R"([{"ID": "70", "title": "زیرنویس", "department": "0", "status_name": "", "created_at": "d", "updated_at": ""}])";

// Both arguments are pasted into the JSON unescaped: the status must hold no quotes or
// backslashes, and the replies must be a complete JSON array. The ID is 42 whatever was requested,
// the title is blank to bring out the placeholder, and created_at is the time a reply without its
// own falls back to.
QByteArray detailsJson(const QByteArray &status, const QByteArray &replies)
{
    return R"({"ticket": {"ID": "42", "title": "  ", "department": "1", "status_name": ")" + status
           + R"(", "created_at": "1403/02/02", "updated_at": ""}, "replies": )" + replies + "}";
}

// Keeps the list's order, so one comparison checks both which tickets are there and how they are
// arranged.
QList<qint64> idsOf(const QList<Ticket> &tickets)
{
    QList<qint64> ids;
    for (const Ticket &t : tickets)
        ids.append(t.id);
    return ids;
}

// Ticket lists that answer when the test says.
struct PendingLists
{
    // One entry for each getTickets call, in call order: the list type asked for and the result
    // the test will finish. The entry holds its own share of the result, so it can be finished at
    // any later moment.
    QList<std::pair<QString, std::shared_ptr<PendingResult<QList<Ticket>>>>> calls;

    // The ticket call captures this object, so it has to outlive the bloc that uses the calls.
    // Departments answer with an empty list without waiting, which leaves the ticket list as the
    // only thing a load waits for.
    TicketsCalls bind()
    {
        TicketsCalls c;
        c.getDepartments = [] {
            // The coroutine lambda is a temporary that is gone once the call returns. It captures
            // nothing, so the coroutine has no captures left to read from a destroyed closure.
            return []() -> QCoro::Task<DataState<QList<Department>>> {
                co_return DataSuccess<QList<Department>>(QList<Department>{});
            }();
        };
        c.getTickets = [this](QString type) {
            auto pending = std::make_shared<PendingResult<QList<Ticket>>>();
            calls.append({type, pending});
            return PendingResult<QList<Ticket>>::answerOf(pending);
        };
        return c;
    }
    // A list of one ticket with only its id set, enough to recognise which answer was applied.
    static QList<Ticket> list(qint64 id)
    {
        Ticket t;
        t.id = id;
        return {t};
    }
};
} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so every row starts
// with a new fixture, a new bloc and an empty list of opened links. Tests of the ticket page build
// their own bloc over the same fixture and close it themselves.
class TestTickets : public QObject
{
    Q_OBJECT

    std::unique_ptr<RepositoryFixture> f;
    // Works through the raw tickets pointer owned by the fixture, so it must go first. Being
    // declared after the fixture gives that order on implicit destruction too.
    std::unique_ptr<TicketsBloc> bloc;
    QList<QUrl> opened;

    // The QTRY macros evaluate their expression again while events run; going through the bloc
    // each time lets them see the current state.
    const TicketsState &state() const { return bloc->state(); }
    // Keeps the order of sending. Callers take first(), which needs at least one POST to have been
    // recorded.
    QList<FakeRequest> posts() const
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : f->api->requests())
            if (r.method == "POST")
                out.append(r);
        return out;
    }
    // The scripted answers stay in place after this returns, so later tab switches and reloads get
    // the same lists again.
    void load()
    {
        f->api->on("GET", QStringLiteral("/ticket/departments"), envelope(kDepartments));
        f->api->on("GET", QStringLiteral("/ticket/list"), envelope(kTickets));
        f->api->on("GET", QStringLiteral("/report/list"), envelope(kReports));
        bloc->load();
        QTRY_VERIFY(state().isLoaded());
        // Dropping the load's own requests lets a test claim that nothing was sent, or that
        // first() is the request it caused. It has to come after the wait, or requests of the load
        // could still be recorded.
        f->api->clearRecord();
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<RepositoryFixture>();
        TempDb::apiKey = QStringLiteral("key-1");
        TicketsCalls calls = TicketsCalls::over(f->tickets.get());
        // Replaced before the bloc is built from these calls; links then end up in the list
        // instead of being opened on the desktop.
        calls.openExternally = [this](const QUrl &url) {
            opened << url;
            return true;
        };
        bloc = std::make_unique<TicketsBloc>(calls);
        opened.clear();
    }
    void cleanup()
    {
        // Order matters: close the bloc, destroy it, and only then the fixture whose repository it
        // calls.
        bloc->close();
        bloc.reset();
        f.reset();
        // The username is static and would otherwise carry over into the next test.
        TempDb::setUsername(QString());
    }

    void loadGivesDepartmentsAndTickets()
    {
        load();
        QCOMPARE(state().departments.size(), 2);
        QCOMPARE(state().departments.at(1).name, QStringLiteral("مالی"));
        QCOMPARE(idsOf(state().tickets), (QList<qint64>{5, 9, 3}));
        QCOMPARE(state().tickets.at(2).shownTitle(), QStringLiteral("بدون عنوان"));
        QCOMPARE(state().listType, TicketsListType::ticket);
    }

    void aFailedLoadIsTheError()
    {
        // The state must carry the refusal's own text, not a general message.
        f->api->on("GET", QStringLiteral("/ticket/departments"), refusal("نشد", 500));
        bloc->load();
        QTRY_COMPARE(state().kind, TicketsKinds::Error);
        QCOMPARE(state().message, QStringLiteral("نشد"));
    }

    void tabs()
    {
        load();
        bloc->selectListType(TicketsListType::ticket); // the selected tab: nothing
        // Gives the event loop time to send a request, so that the empty record is not merely a
        // check made too early.
        QTest::qWait(50);
        QVERIFY(f->api->requests().isEmpty());
        bloc->selectListType(TicketsListType::report);
        // Read straight after the call, without running events: the new tab and the loading flag
        // are set before any answer arrives.
        QVERIFY(state().isListLoading);
        QCOMPARE(state().listType, TicketsListType::report);
        QTRY_VERIFY(!state().isListLoading);
        QCOMPARE(f->api->requests().first().path, QByteArray("/api/report/list"));
        QCOMPARE(idsOf(state().tickets), (QList<qint64>{70}));
    }

    // report -> ticket -> report, answered out of order: only the last switch's answer lands.
    void aLateTabAnswerIsDropped()
    {
        // Declared before the bloc so that it is destroyed after it; the bloc's calls point into
        // it.
        PendingLists lists;
        TicketsBloc tickets(lists.bind());
        tickets.load();
        QTRY_COMPARE(lists.calls.size(), 1);
        lists.calls.at(0).second->finish(DataSuccess<QList<Ticket>>(PendingLists::list(1)));
        QTRY_VERIFY(tickets.state().isLoaded());
        // No events run between the three switches, so all their requests are pending together.
        // The entries are 0 for the load, 1 for report, 2 for ticket and 3 for report again.
        tickets.selectListType(TicketsListType::report);
        tickets.selectListType(TicketsListType::ticket);
        tickets.selectListType(TicketsListType::report);
        QCOMPARE(lists.calls.size(), 4);
        QCOMPARE(lists.calls.at(3).first, QStringLiteral("report"));
        lists.calls.at(3).second->finish(DataSuccess<QList<Ticket>>(PendingLists::list(30)));
        // No wait here: finishing the result applies it before finish returns.
        QVERIFY(!tickets.state().isListLoading);
        lists.calls.at(2).second->finish(DataSuccess<QList<Ticket>>(PendingLists::list(20)));
        // Call 1 asked for the report list, the very tab now shown, so comparing list types would
        // not be enough to drop it; the answer has to be matched to its own request. As an error
        // it also shows that a dropped answer leaves no feedback.
        lists.calls.at(1).second->finish(DataError<QList<Ticket>>(QStringLiteral("late")));
        QCOMPARE(tickets.state().listType, TicketsListType::report);
        QCOMPARE(idsOf(tickets.state().tickets), (QList<qint64>{30}));
        QVERIFY(!tickets.state().hasFeedback());
        tickets.close();
    }

    // Each row passes the checks before the one it names and fails the later ones where there are
    // any. The first row is wrong in all three fields, yet only the department message may appear,
    // which fixes the order department, title, content.
    void createChecksInOrder_data()
    {
        QTest::addColumn<qint64>("department");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("no department") << qint64(0) << ""
                                       << ""
                                       << "موضوع تیکت را انتخاب کنید";
        QTest::newRow("title of spaces") << qint64(2) << "  "
                                         << ""
                                         << "عنوان تیکت را وارد کنید";
        QTest::newRow("no content") << qint64(2) << "x"
                                    << "\n "
                                    << "توضیحات تیکت را وارد کنید";
    }
    void createChecksInOrder()
    {
        QFETCH(qint64, department);
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, message);
        load();
        bloc->selectDepartment(department);
        bloc->create(title, content);
        QTRY_VERIFY(state().hasFeedback());
        QCOMPARE(state().feedbackText(), message);
        QVERIFY(state().feedbackIsError);
        // The message alone does not prove that nothing went out, so a late request gets time to
        // show up.
        QTest::qWait(50);
        QVERIFY(f->api->requests().isEmpty());
    }

    // From the report tab: the fields go out trimmed, the ticket tab comes back reloaded, the
    // department is cleared and the new ticket is to be opened.
    void createFromTheReportTab()
    {
        load();
        bloc->selectListType(TicketsListType::report);
        QTRY_VERIFY(!state().isListLoading);
        // The id comes as the string "77" and is expected as the number 77 in navigateTo.
        f->api->on("POST", QStringLiteral("/ticket/create"), envelope(R"({"ticket_id": "77"})"));
        bloc->selectDepartment(2);
        bloc->create(QStringLiteral(" قطعی "), QStringLiteral(" پخش قطع می‌شود "));
        QVERIFY(state().isSubmitting);
        // The flag may fall only after the ticket list was read again, since the checks below read
        // the reloaded list without waiting any further.
        QTRY_VERIFY(!state().isSubmitting);
        // Copied, because posts() returns a temporary list and a reference into it would dangle.
        const FakeRequest sent = posts().first();
        QCOMPARE(sent.part("title")->data, QStringLiteral("قطعی").toUtf8());
        QCOMPARE(sent.part("department")->data, QByteArray("2"));
        QCOMPARE(sent.part("content")->data, QStringLiteral("پخش قطع می‌شود").toUtf8());
        QCOMPARE(f->api->requests().last().path, QByteArray("/api/ticket/list"));
        QCOMPARE(state().listType, TicketsListType::ticket);
        QCOMPARE(idsOf(state().tickets), (QList<qint64>{5, 9, 3}));
        QCOMPARE(state().selectedDepartment(), 0);
        QCOMPARE(state().feedbackText(), QStringLiteral("تیکت با موفقیت ارسال شد"));
        // The target stays in the state until clearNavigation resets it to 0, the value for
        // nothing to open.
        QCOMPARE(state().navigateTo(), 77);
        bloc->clearNavigation();
        QCOMPARE(state().navigateTo(), 0);
    }

    // For the first row tickets 5 and 9 both match and both were listed before the creation, so
    // the larger id, 9, is taken. Ticket 9 matches only with its title trimmed. Without a match
    // the result is 0 and no page opens, though the creation still succeeded.
    void createdIdFromTheList_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("ticketId");
        QTest::newRow("two match") << "پخش" << qint64(9);
        QTest::newRow("none matches") << "دیگر" << qint64(0);
    }
    void createdIdFromTheList()
    {
        QFETCH(QString, title);
        QFETCH(qint64, ticketId);
        load();
        // The answer has no ticket_id, which forces the search by title in the reloaded list.
        f->api->on("POST", QStringLiteral("/ticket/create"), envelope("{}"));
        bloc->selectDepartment(1);
        bloc->create(title, QStringLiteral("متن"));
        // Not submitting is also the state before a creation, so the feedback is required as well
        // to show that it ran to its end.
        QTRY_VERIFY(!state().isSubmitting && state().hasFeedback());
        QCOMPARE(state().navigateTo(), ticketId);
    }

    // A ticket that was not there before the creation wins over an older one of that title.
    void findCreatedTicketPrefersANewId()
    {
        // The new ticket gets the smaller id on purpose: 4 must win over 9 because it is missing
        // from the earlier list, the last argument. With nothing new, the second call falls back
        // to the old match, 9.
        Ticket old;
        old.id = 9;
        old.title = QStringLiteral("x");
        Ticket fresh = old;
        fresh.id = 4;
        QCOMPARE(findCreatedTicketId({old, fresh}, QStringLiteral("x"), {old}), std::optional<qint64>(4));
        QCOMPARE(findCreatedTicketId({old}, QStringLiteral("x"), {old}), std::optional<qint64>(9));
    }

    // Matching ignores case and finds the word inside a longer text. The row with both words shows
    // that answered is tested before closed. A blank status reads as waiting, and an unknown one
    // is shown as it came.
    void statusPill_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("Closed") << "Closed"
                                << "بسته شده";
        QTest::newRow("CLOSED") << "CLOSED"
                                << "بسته شده";
        QTest::newRow("holds بسته") << "تیکت بسته شد"
                                    << "بسته شده";
        QTest::newRow("Answered") << "ANSWERED"
                                  << "پاسخ داده شده";
        QTest::newRow("both") << "پاسخ داده و بسته"
                              << "پاسخ داده شده";
        QTest::newRow("resolved") << "Resolved"
                                  << "پاسخ داده شده";
        QTest::newRow("empty") << " "
                               << "در انتظار بررسی";
        QTest::newRow("other") << "open"
                               << "open";
    }
    void statusPill()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QCOMPARE(ticketStatusStyle(status).text, text);
    }

    void messengerLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("url");
        QTest::newRow("no scheme") << " support.example/x "
                                   << "https://support.example/x";
        QTest::newRow("https") << "https://t.me/a"
                               << "https://t.me/a";
        QTest::newRow("empty") << "  "
                               << "";
    }
    void messengerLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, url);
        bloc->openUrl(link);
        if (url.isEmpty())
            QVERIFY(opened.isEmpty());
        else
            QCOMPARE(opened, QList<QUrl>{QUrl(url)});
    }

    // The ticket page.

    void detailsLoadByKind_data()
    {
        // Only the known kinds choose a path. Any other text falls back to the ticket path, so
        // "../x" never becomes part of the request.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("ticket") << "ticket" << QByteArray("/api/ticket/42");
        QTest::newRow("report") << "report" << QByteArray("/api/report/42");
        QTest::newRow("anything else") << "../x" << QByteArray("/api/ticket/42");
    }
    void detailsLoadByKind()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, path);
        // Answers whatever is asked, so a wrong path would still load and be caught by the
        // comparison of the path below.
        f->api->setFallback([](const FakeRequest &) { return envelope(detailsJson("باز", "[]")); });
        TicketDetailsBloc details(TicketDetailsCalls::over(f->tickets.get()));
        details.add(TicketDetailsLoadEvent{42, type});
        QTRY_VERIFY(details.state().isLoaded());
        QCOMPARE(f->onlyRequest().path, path);
        QCOMPARE(details.state().title(), QStringLiteral("بدون عنوان"));
        QVERIFY(details.state().messages().isEmpty());
        details.close();
    }

    void detailsFailure()
    {
        f->api->setFallback([](const FakeRequest &) { return refusal("پیدا نشد", 404); });
        TicketDetailsBloc details(TicketDetailsCalls::over(f->tickets.get()));
        details.add(TicketDetailsLoadEvent{42, QStringLiteral("ticket")});
        QTRY_COMPARE(details.state().kind, TicketDetailsKinds::Error);
        QCOMPARE(details.state().message, QStringLiteral("پیدا نشد"));
        details.close();
    }

    // A reply goes to the ticket's kind, trimmed; the conversation is read again and the
    // composer may empty. A reply of spaces sends nothing.
    void replyToAReport()
    {
        // Counts the reads of the conversation: the first has no replies, the second has one, so a
        // message in the state proves the second read was applied.
        int gets = 0;
        f->api->setFallback([&gets](const FakeRequest &request) {
            if (request.method == "POST")
                return envelope("null");
            ++gets;
            return envelope(detailsJson("باز", gets == 1 ? "[]" : R"([{"content": "سلام", "type": "user"}])"));
        });
        TicketDetailsBloc details(TicketDetailsCalls::over(f->tickets.get()));
        details.add(TicketDetailsLoadEvent{7, QStringLiteral("report")});
        QTRY_VERIFY(details.state().isLoaded());
        details.reply(QStringLiteral("   "));
        QCOMPARE(details.state().feedbackText(), QStringLiteral("متن پیام را وارد کنید"));
        QVERIFY(details.state().feedbackIsError);
        // The one request is the initial load; the blank reply was refused before anything was
        // sent.
        QCOMPARE(f->api->requests().size(), 1);

        details.reply(QStringLiteral("  سلام  "));
        QVERIFY(details.state().isSending);
        QTRY_VERIFY(details.state().replySent);
        QVERIFY(!details.state().isSending);
        QVERIFY(!details.state().hasFeedback());
        const FakeRequest sent = posts().first();
        // The load asked for 7, but the answer's ticket has ID 42, and the reply goes to that one.
        // The report part of the path comes from the type given in the load event.
        QCOMPARE(sent.path, QByteArray("/api/report/42/reply"));
        QCOMPARE(sent.part("content")->data, QStringLiteral("سلام").toUtf8());
        QCOMPARE(details.state().messages().size(), 1);
        details.close();
    }

    void anAcceptedReplyWithAFailedReloadChangesNothing()
    {
        int gets = 0;
        f->api->setFallback([&gets](const FakeRequest &request) {
            if (request.method == "POST")
                return envelope("null");
            // The first read is the load and succeeds; the second, after the accepted reply, is
            // refused.
            return ++gets == 1 ? envelope(detailsJson("باز", "[]")) : refusal("نشد", 500);
        });
        TicketDetailsBloc details(TicketDetailsCalls::over(f->tickets.get()));
        details.add(TicketDetailsLoadEvent{42, QStringLiteral("ticket")});
        QTRY_VERIFY(details.state().isLoaded());
        details.reply(QStringLiteral("x"));
        // The second read happens only after the POST was accepted, so reaching 2 shows that the
        // test got to the failing reload.
        QTRY_COMPARE(gets, 2);
        QTRY_VERIFY(!details.state().isSending);
        // With replySent still false the page gets no signal to empty the composer, and the failed
        // reload is not reported either.
        QVERIFY(!details.state().replySent);
        QVERIFY(!details.state().hasFeedback());
        details.close();
    }

    // This is a different rule from the status pill: resolved shows as answered there and still
    // takes replies here, while done counts as closed.
    void closedTickets_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Closed") << QByteArray("Closed") << true;
        QTest::newRow("CLOSED") << QByteArray("CLOSED") << true;
        QTest::newRow("بسته شده") << QStringLiteral("بسته شده").toUtf8() << true;
        QTest::newRow("done") << QByteArray("Done") << true;
        QTest::newRow("resolved") << QByteArray("resolved") << false;
        QTest::newRow("open") << QByteArray("open") << false;
    }
    void closedTickets()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, closed);
        f->api->setFallback([status](const FakeRequest &) { return envelope(detailsJson(status, "[]")); });
        TicketDetailsBloc details(TicketDetailsCalls::over(f->tickets.get()));
        details.add(TicketDetailsLoadEvent{42, QStringLiteral("ticket")});
        QTRY_VERIFY(details.state().isLoaded());
        QCOMPARE(details.state().isClosed(), closed);
        details.reply(QStringLiteral("x"));
        // Open: the reply and the conversation read again.
        QTRY_COMPARE(f->api->requests().size(), closed ? 1 : 3);
        // For a closed ticket the count is right from the start and the wait above ends at once,
        // so a reply sent late would only show in the second comparison.
        QTest::qWait(50);
        QCOMPARE(f->api->requests().size(), closed ? 1 : 3);
        details.close();
    }

    // Support by its type; the user's name, else the signed-in name, else "شما"; the reply's
    // time, else the ticket's.
    void authorAndTimeLines()
    {
        // The spaces around the name check that it is trimmed before it is shown.
        TempDb::setUsername(QStringLiteral("  bob "));
        // Reply a is from support, so its name Ali gives way to the support label. Reply b has a
        // blank name and date and takes both fallbacks. Reply c brings its name and time under
        // other keys, username and time. Reply d is support by the type "1".
        f->api->setFallback([](const FakeRequest &) {
            return envelope(detailsJson("باز", R"([
                {"content": "a", "type": "admin_reply", "created_at": "t1", "name": "Ali"},
                {"content": "b", "type": "user", "date": "  ", "name": " "},
                {"content": "c", "type": "customer", "time": "t3", "username": "sara"},
                {"content": "d", "type": "1"}])"));
        });
        TicketDetailsBloc details(TicketDetailsCalls::over(f->tickets.get()));
        details.add(TicketDetailsLoadEvent{42, QStringLiteral("ticket")});
        QTRY_VERIFY(details.state().isLoaded());
        const QList<ChatMessage> m = details.state().messages();
        QCOMPARE(m.size(), 4);
        QVERIFY(m.at(0).fromSupport);
        QCOMPARE(m.at(0).author, QStringLiteral("پشتیبانی"));
        QCOMPARE(m.at(0).time, QStringLiteral("t1"));
        QVERIFY(!m.at(1).fromSupport);
        QCOMPARE(m.at(1).author, QStringLiteral("bob"));
        // The blank date counts as missing, so the ticket's created_at is used.
        QCOMPARE(m.at(1).time, QStringLiteral("1403/02/02"));
        QCOMPARE(m.at(2).author, QStringLiteral("sara"));
        QVERIFY(m.at(3).fromSupport);
        // Nothing is loaded again here: messages() has to look up the signed-in name on each call
        // for the author to change from bob to the last fallback.
        TempDb::setUsername(QString());
        QCOMPARE(details.state().messages().at(1).author, QStringLiteral("شما"));
        details.close();
    }
};

// The class with Q_OBJECT lives in this source file, so the moc output has to be included after it
// for the slots to be built in.
QTEST_MAIN(TestTickets)
#include "test_tickets.moc"
