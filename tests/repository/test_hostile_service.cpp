// A service that sends what no sound service would: every answer below ends in the caller's
// usual failure, and the client goes on working.
#include "config/network_failure.h"
#include "contract_table.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// 60,000 nested lists: about 120 KB, far beyond any stack if something recursed over it.
QByteArray deepList() { return QByteArray(60000, '[') + QByteArray(60000, ']'); }

QString exactly(const QString &text) { return QRegularExpression::escape(text); }

// The HTTP client's own text for an error status whose body carries no message.
QString statusText(int status) { return exactly(NetworkFailure::statusText(status)); }

ContractCall homeSections()
{
    return [](RepositoryFixture &f) -> QCoro::Task<QString> {
        const auto state = co_await f.video->getHomeSections();
        co_return describeState(state, [](const QList<HomeSection> &s) { return QString::number(s.size()); });
    };
}

ContractCall postDetails()
{
    return [](RepositoryFixture &f) -> QCoro::Task<QString> {
        const auto state = co_await f.video->getPostDetails(101);
        co_return describeState(state, [](const PostDetails &d) { return QString::number(d.id); });
    };
}

} // namespace

class TestHostileService : public QObject
{
    Q_OBJECT

private slots:
    void answersEndInTheUsualFailure_data()
    {
        QTest::addColumn<ContractCall>("call");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("outcome"); // a pattern for the whole text
        const QString invalid = exactly(QStringLiteral("error: پاسخ سرور نامعتبر است"));

        QTest::newRow("deep field in the home sections")
            << homeSections() << envelope(QByteArray(R"([{"type":"genres","name":)") + deepList() + "}]") << invalid;
        QTest::newRow("deep field in a post")
            << postDetails() << envelope(QByteArray(R"({"id":101,"title":)") + deepList() + '}') << invalid;
        for (const int status : {400, 500, 503}) {
            const QByteArray body = QByteArray(R"({"status":false,"message":)") + deepList() + '}';
            QTest::addRow("deep message of a %d answer", status)
                << homeSections() << FakeAnswer::json(status, body) << QStringLiteral("error: ") + statusText(status);
        }
        // 64 levels are still read; the 65th is refused.
        QTest::newRow("message 64 deep is kept")
            << homeSections()
            << FakeAnswer::json(500, QByteArray(R"({"status":false,"message":)") + QByteArray(63, '[') + "\"m\""
                                         + QByteArray(63, ']') + '}')
            << exactly(QStringLiteral("error: ") + QString(63, QLatin1Char('[')) + QStringLiteral("\"m\"")
                       + QString(63, QLatin1Char(']')));
        // An answer past the size limit is cut off as it arrives, told by its length or not.
        const QByteArray huge =
            QByteArray(R"({"status":true,"message":"","result":[]})") + QByteArray(64 * 1024 * 1024, ' ');
        FakeAnswer chunked = FakeAnswer::json(200, huge);
        chunked.chunked = true;
        QTest::newRow("answer over the limit") << homeSections() << FakeAnswer::json(200, huge)
                                               << exactly(QStringLiteral("error: ") + NetworkFailure::tooLargeText());
        QTest::newRow("answer over the limit, no length")
            << homeSections() << chunked << exactly(QStringLiteral("error: ") + NetworkFailure::tooLargeText());
        QTest::newRow("message 65 deep is refused")
            << homeSections()
            << FakeAnswer::json(500, QByteArray(R"({"status":false,"message":)") + QByteArray(64, '[')
                                         + QByteArray(64, ']') + '}')
            << QStringLiteral("error: ") + statusText(500);
    }
    void answersEndInTheUsualFailure()
    {
        QFETCH(ContractCall, call);
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, outcome);
        RepositoryFixture f;
        f.api->setFallback([answer](const FakeRequest &) { return answer; });
        const QString got = await(call(f));
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(outcome)).match(got).hasMatch(),
                 qPrintable(got));
        // The same client then takes a sound answer.
        f.api->setFallback([](const FakeRequest &) { return envelope(R"([{"type":"genres","name":"g"}])"); });
        QCOMPARE(await(homeSections()(f)), QStringLiteral("ok: 1"));
    }
};

QTEST_GUILESS_MAIN(TestHostileService)
#include "test_hostile_service.moc"
