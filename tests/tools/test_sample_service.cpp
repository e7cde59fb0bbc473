// The sample service as the run script uses it: settings out, list and API served.
#include "config/dio_helper.h"
#include "data/local/temp_db.h"
#include "data/remote/api_service/base_api_service.h"
#include "data/remote/server_list.h"
#include "support/fake_connectivity.h"
#include "support/fake_service.h"
#include "utils/aes_helper.h"

#include <QCoroTask>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Keeps just the lines of the exact form NAME='value', the name in capitals and underscores; other
// lines are passed over without an error. A='x' gives A -> x, and a repeated name keeps its last
// value, so the size of the result counts distinct names.
QHash<QString, QString> parseSettings(const QByteArray &text)
{
    QHash<QString, QString> values;
    static const QRegularExpression line(QStringLiteral("^([A-Z_]+)='([^']*)'$"));
    for (const QByteArray &raw : text.split('\n')) {
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw));
        if (m.hasMatch())
            values.insert(m.captured(1), m.captured(2));
    }
    return values;
}

} // namespace

// The two tests run in the order they are declared and share the folder and the pin. The first
// stores the pin it was served in m_firstPin, and the second compares against it, so they cannot
// be swapped.
class TestSampleService : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // One started service with what it wrote. The process is owned here: when a check fails before
    // stop(), destroying the Run destroys the QProcess, which kills the child.
    struct Run
    {
        std::unique_ptr<QProcess> process;
        QByteArray settingsText;
        QHash<QString, QString> settings;
    };

    Run start()
    {
        Run run;
        const QString settingsPath = dir.filePath(QStringLiteral("settings"));
        // A settings file left by an earlier start would end the wait below at once and hand back
        // that start's address and keys. The state folder is kept on purpose, since the second
        // test depends on it.
        QFile::remove(settingsPath);
        run.process = std::make_unique<QProcess>();
        // Standard output is later compared byte for byte, so whatever goes to standard error must
        // not be mixed into it.
        run.process->setProcessChannelMode(QProcess::SeparateChannels);
        run.process->start(QStringLiteral(VELMORA_SAMPLE_SERVICE),
                           {QStringLiteral("--settings"), settingsPath, QStringLiteral("--state"),
                            dir.filePath(QStringLiteral("state"))});
        run.process->waitForStarted();
        // Waits up to 600 x 50 ms = 30 s. A missing file also has size 0, and a new QFileInfo each
        // round avoids a cached size. When time runs out the settings simply stay empty.
        for (int i = 0; i < 600 && QFileInfo(settingsPath).size() == 0; ++i)
            QTest::qWait(50);
        QFile file(settingsPath);
        if (file.open(QIODevice::ReadOnly))
            run.settingsText = file.readAll();
        run.settings = parseSettings(run.settingsText);
        return run;
    }

    // The service has to answer the terminate request by ending itself with code 0; dying from the
    // signal would count as a crash exit. A failed check returns from this function only, though
    // the test is still marked as failed.
    static void stop(Run &run)
    {
        run.process->terminate();
        QVERIFY(run.process->waitForFinished(5000));
        QCOMPARE(run.process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process->exitCode(), 0);
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void servesListAndApi()
    {
        ScopedFakeConnectivity online(false);
        Run run = start();
        QCOMPARE(run.settings.size(), 4);
        const QString listUrl = run.settings.value(QStringLiteral("VELMORA_SERVER_LIST_URL"));
        QVERIFY(listUrl.startsWith(QStringLiteral("http://127.0.0.1:")));
        QVERIFY(listUrl.endsWith(QStringLiteral("/list")));
        QCOMPARE(run.settings.value(QStringLiteral("VELMORA_SERVER_LIST_ID")), QStringLiteral("sample"));
        const QByteArray key = run.settings.value(QStringLiteral("VELMORA_SERVER_LIST_KEY")).toLatin1();
        const QByteArray iv = run.settings.value(QStringLiteral("VELMORA_SERVER_LIST_IV")).toLatin1();
        // The characters themselves are the key bytes, with no hex or Base64 step: 32 for an
        // AES-256 key and 16 for one block of IV.
        QCOMPARE(key.size(), 32);
        QCOMPARE(iv.size(), 16);

        // The origin is passed as a function, not as a value, because the server list is set only
        // further down.
        DioHelper dio{[] { return TempDb::apiKey; }, &ServerList::apiOrigin};
        const LinkResponse list = QCoro::waitFor(dio.getLinkDio().get(listUrl));
        QVERIFY2(list.isSuccess(), qPrintable(list.error));
        QVERIFY(list.hasTextBody());
        const QString plain = AESHelper(key, iv).decrypt(list.text());
        const QStringList parts = plain.split(QLatin1Char(';'));
        QCOMPARE(parts.size(), 3);
        QVERIFY(parts.at(0).startsWith(QStringLiteral("https://127.0.0.1:")));
        QVERIFY(parts.at(1).startsWith(QStringLiteral("sha256/")));
        QVERIFY(parts.at(2).startsWith(QStringLiteral("ws://127.0.0.1:")));

        const LinkResponse mirror = QCoro::waitFor(dio.getLinkDio().get(
            listUrl + QStringLiteral("/uc"), {{QStringLiteral("export"), QStringLiteral("download")},
                                              {QStringLiteral("id"), QStringLiteral("sample")}}));
        QVERIFY(mirror.isSuccess());
        // Both routes must give the same encrypted body; the second one answers only for the right
        // id.
        QCOMPARE(mirror.body, list.body);
        const LinkResponse wrongId = QCoro::waitFor(dio.getLinkDio().get(
            listUrl + QStringLiteral("/uc"),
            {{QStringLiteral("export"), QStringLiteral("download")}, {QStringLiteral("id"), QStringLiteral("x")}}));
        QCOMPARE(wrongId.statusCode, 404);

        // The pin the list names rescues the self-signed API certificate.
        QVERIFY(ServerList::setData(plain, true));
        BaseApiService service(dio);
        const ApiResponse<NoData> answer =
            QCoro::waitFor(service.get<NoData>(QStringLiteral("/no-such-endpoint"), Converters::ignored()));
        // A 404 with answered set means the TLS connection worked and a real HTTP reply came back,
        // which a refused certificate could not give.
        QVERIFY2(answer.answered, qPrintable(answer.message));
        QCOMPARE(answer.httpStatus, 404);

        if (fixtureExists(QStringLiteral("startup.json"))) {
            const Converter<Json> raw = [](const Json &value) { return value; };
            const ApiResponse<Json> startup = QCoro::waitFor(service.get<Json>(QStringLiteral("/startup"), raw));
            QVERIFY2(startup.status, qPrintable(startup.message));
            // The fixture's picture addresses now name the service's own storage host.
            QString served = QString::fromStdString(startup.result->dump());
            served.replace(QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:[0-9]+/img/")),
                           QStringLiteral("http://127.0.0.1/img/"));
            QVERIFY(served.contains(QLatin1String("genre-bg-1.jpg")));
            QVERIFY(Json::parse(served.toStdString())
                    == Json::parse(fixture(QStringLiteral("startup.json")).toStdString()));
            // The untouched answer must differ from the fixture; otherwise the comparison above
            // would also pass with addresses the service never rewrote.
            QVERIFY(startup.result->dump()
                    != Json::parse(fixture(QStringLiteral("startup.json")).toStdString()).dump());
        }

        const QByteArray printed = run.process->readAllStandardOutput();
        QCOMPARE(printed, run.settingsText);
        stop(run);
        m_firstPin = parts.at(1);
    }

    // A second start reuses its certificate, with new list keys.
    void secondStartKeepsCertificate()
    {
        ScopedFakeConnectivity online(false);
        Run run = start();
        DioHelper dio{[] { return TempDb::apiKey; }, &ServerList::apiOrigin};
        const LinkResponse list =
            QCoro::waitFor(dio.getLinkDio().get(run.settings.value(QStringLiteral("VELMORA_SERVER_LIST_URL"))));
        const QString plain = AESHelper(run.settings.value(QStringLiteral("VELMORA_SERVER_LIST_KEY")).toLatin1(),
                                        run.settings.value(QStringLiteral("VELMORA_SERVER_LIST_IV")).toLatin1())
                                  .decrypt(list.text());
        // value(1) gives an empty string for a list that is too short, where at(1) would assert,
        // so a bad decryption shows up as a failed comparison.
        QCOMPARE(plain.split(QLatin1Char(';')).value(1), m_firstPin);
        stop(run);
    }

private:
    QString m_firstPin;
};

QTEST_GUILESS_MAIN(TestSampleService)
#include "test_sample_service.moc"
