/*
 * Drives ReportBloc with calls that stay suspended until the test answers them, so the states
 * between request and answer can be checked without timers. FakeCalls notes each request as text
 * and leaves its Answer in pending; give() then settles it and lets the bloc carry on. The topics
 * sit in TempDb, which outlives a single test, so init() empties them and each test chooses
 * whether the constructor finds topics or has to ask for them.
 */
#include "data/local/temp_db.h"
#include "screen/post_details/report/report_bloc.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

namespace {

// Calls that wait until the test answers them.
class Answer : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    std::optional<QString> error;
    // The outcome is set before the signal, since the resumed coroutine reads error at once. The
    // event loop then runs so that continuations that were queued finish before the test looks at
    // the state.
    void give(std::optional<QString> failure = std::nullopt)
    {
        error = std::move(failure);
        done = true;
        Q_EMIT given();
        QCoreApplication::processEvents();
    }
Q_SIGNALS:
    void given();
};

// Declared before the bloc in each test, because the bound calls keep a pointer to this object and
// must not outlive it.
struct FakeCalls
{
    QStringList asked;
    // Holds the latest call's answer only; a new call replaces it.
    std::shared_ptr<Answer> pending;

    QCoro::Task<> wait(std::shared_ptr<Answer> answer)
    {
        // An answer given before the wait begins has already sent its signal, so waiting for it
        // again would hang.
        if (!answer->done)
            co_await qCoro(answer.get(), &Answer::given);
    }
    ReportCalls bind()
    {
        ReportCalls calls;
        calls.getDepartments = [this]() -> QCoro::Task<DataState<QList<Department>>> {
            asked.append(QStringLiteral("departments"));
            // The coroutine keeps its own reference, so its answer stays alive even when a later
            // call replaces pending.
            auto answer = pending = std::make_shared<Answer>();
            co_await wait(answer);
            if (answer->error)
                co_return DataError<QList<Department>>(*answer->error);
            co_return DataSuccess<QList<Department>>(QList<Department>{{3, QStringLiteral("زیرنویس")}});
        };
        calls.saveReport = [this](qint64 department, QString text, qint64 post) -> QCoro::Task<DataState<NoData>> {
            asked.append(QStringLiteral("report %1 %2 %3").arg(department).arg(text).arg(post));
            auto answer = pending = std::make_shared<Answer>();
            co_await wait(answer);
            if (answer->error)
                co_return DataError<NoData>(*answer->error);
            co_return DataSuccess<NoData>();
        };
        return calls;
    }
};

} // namespace

class TestReportBloc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TempDb::setDepartments({}); }

    void knownTopicsAskNothing()
    {
        TempDb::setDepartments({{1, QStringLiteral("صدا")}});
        FakeCalls fake;
        ReportBloc cubit(fake.bind(), 101);
        // The constructor starts the load itself when TempDb has no topics; here it has one, so
        // nothing is asked.
        QVERIFY(fake.asked.isEmpty());
        QVERIFY(!cubit.state().isLoadingDepartments);
        QCOMPARE(cubit.state().departments.size(), 1);
    }

    void loadedTopicsAreKeptForTheRun()
    {
        FakeCalls fake;
        ReportBloc cubit(fake.bind(), 101);
        QVERIFY(cubit.state().isLoadingDepartments);
        fake.pending->give(QStringLiteral("offline"));
        QCOMPARE(cubit.state().departmentsErrorText(), QStringLiteral("offline"));
        cubit.loadDepartments();
        fake.pending->give();
        QCOMPARE(TempDb::departments().value(0).id, 3);
        QVERIFY(cubit.state().departmentsErrorText().isEmpty());
    }

    // The checks run in order, and a repeated failure is reported each time.
    void submitChecksAndReports()
    {
        // With topics in place the constructor asks nothing, so pending is set by submit() alone.
        TempDb::setDepartments({{3, QStringLiteral("زیرنویس")}});
        FakeCalls fake;
        ReportBloc cubit(fake.bind(), 101);
        QSignalSpy feedback(&cubit, &ReportBloc::feedback);
        cubit.submit(QString());
        QCOMPARE(feedback.takeFirst().at(0).toString(), QStringLiteral("موضوع گزارش را انتخاب کنید"));
        cubit.clearFeedback();
        cubit.selectDepartment(3);
        cubit.submit(QStringLiteral("   "));
        QCOMPARE(feedback.takeFirst().at(0).toString(), QStringLiteral("توضیحات گزارش را وارد کنید"));
        cubit.clearFeedback();
        QVERIFY(fake.asked.isEmpty());

        // The second submit arrives while the first is pending and is dropped, so four submits
        // leave two requests. The text is sent trimmed: "  no sound  " goes out as "no sound". The
        // same refusal twice must give two feedback signals, or takeFirst() would find an empty
        // list.
        for (int round = 0; round < 2; ++round) {
            cubit.submit(QStringLiteral("  no sound  "));
            cubit.submit(QStringLiteral("again"));
            QVERIFY(cubit.state().isSubmitting);
            fake.pending->give(QStringLiteral("refused"));
            QCOMPARE(feedback.takeFirst().at(0).toString(), QStringLiteral("refused"));
            cubit.clearFeedback();
        }
        QCOMPARE(fake.asked, (QStringList{"report 3 no sound 101", "report 3 no sound 101"}));

        cubit.submit(QStringLiteral("no sound"));
        fake.pending->give();
        const QList<QVariant> sent = feedback.takeFirst();
        QCOMPARE(sent.at(0).toString(), QStringLiteral("گزارش با موفقیت ارسال شد"));
        // The second signal argument tells success from failure.
        QVERIFY(sent.at(1).toBool());
    }

    void aClosedFormEmitsNothing()
    {
        FakeCalls fake;
        ReportBloc cubit(fake.bind(), 101);
        // The spy starts after the constructor has begun loading, so it counts only what comes
        // after close().
        QSignalSpy emissions(&cubit, &ReportBloc::stateChanged);
        cubit.close();
        fake.pending->give();
        QCOMPARE(emissions.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestReportBloc)
#include "test_report_bloc.moc"
