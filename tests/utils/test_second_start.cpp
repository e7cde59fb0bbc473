// The real client started twice under Xvfb: the second start hands its velmora: link to the
// running one and exits 0; the running one acts on the link.
#include "core/widgets/snackbar_service.h"
#include "data/local/temp_db.h"
#include "platform/single_instance.h"
#include "utils/deep_link_handler.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

namespace {
const QString kLink = QStringLiteral("velmora://payment.verify?order=12");

// Passes the client's output through to the test's own and waits up to 10 seconds for the process
// to start. True means only that it was launched, not that it is ready for links.
bool startedClient(QProcess &client, const QStringList &arguments)
{
    client.setProgram(QStringLiteral(VELMORA_APP_BINARY));
    client.setArguments(arguments);
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    client.start();
    return client.waitForStarted(10000);
}
} // namespace

class TestSecondStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondStartLeavesTheFirstRunning()
    {
        QProcess first;
        QVERIFY(startedClient(first, {}));
        // Set up before the next check, because a failing QVERIFY returns from the method at once
        // and the first client would otherwise be left running.
        auto stop = qScopeGuard([&] {
            first.terminate();
            if (!first.waitForFinished(10000))
                first.kill();
            first.waitForFinished(5000);
        });
        // A launched process may not have its socket yet; starting the second client before then
        // could let it take the first one's place.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(SingleInstance::defaultSocketPath()), 30000);

        QProcess second;
        QVERIFY(startedClient(second, {kLink}));
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // Leaves the first client a moment to act on the link, so that an exit caused by it shows
        // in the next check.
        QTest::qWait(200);
        QCOMPARE(first.state(), QProcess::Running);
    }

    void theRunningOneReportsTheLink()
    {
        SingleInstance running;
        // Here the test process itself plays the running client, so the link arrives where its
        // effects can be read.
        QVERIFY(running.claim(QString()));
        int refreshes = 0;
        DeepLinkHandler handler([&refreshes]() -> QCoro::Task<bool> {
            ++refreshes;
            co_return false;
        });
        handler.setLinkSource(QString(), &running);
        QCoro::waitFor(handler.init());
        TempDb::setIsLoggedIn(true);
        QObject host;
        SnackbarService::instance()->attachHost(&host);
        handler.markReady();

        QProcess second;
        QVERIFY(startedClient(second, {kLink}));
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        // Waiting on the process runs no event loop here, so the link may be handled only while
        // this check spins one.
        QTRY_COMPARE(refreshes, 1);
        QTRY_COMPARE(SnackbarService::instance()->currentText(), QStringLiteral("خطا در دریافت اطلاعات اشتراک"));
    }
};

QTEST_GUILESS_MAIN(TestSecondStart)
#include "test_second_start.moc"
