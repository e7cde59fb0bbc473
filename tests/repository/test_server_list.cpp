/*
 * Encrypts server lists with a key drawn afresh for each test, hands them to the client directly
 * or through a fake storage service, and checks which values the client then uses and what it
 * stores. A download runs from the repository through the API service and the HTTP helper to the
 * storage; the answer has to decrypt and pass the checks on its values before it replaces the list
 * in use and the stored text. The settings in the environment, the list in use and the
 * application's proxy are shared by the whole process. The set-up therefore writes the settings
 * and a known old list before each test, and the proxy is put back when its spy goes.
 */
#include "config/dio_helper.h"
#include "data/local/temp_db.h"
#include "data/local/shared_preference_helper.h"
#include "data/remote/api_service/server_list_api_service.h"
#include "data/remote/server_list.h"
#include "repository/server_list_repository.h"
#include "support/crypto_fixture.h"
#include "support/fake_secret_store.h"
#include "support/fake_service.h"
#include "utils/aes_helper.h"

#include <QCoroTask>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The one message expected of a failed download, whether the storage refused, sent garbage or
// could not be reached.
const QString kFailure = QStringLiteral("خطایی رخ داده است");
const QString kListPath = QStringLiteral("/files/velmora-list");
const QString kUcPath = kListPath + QStringLiteral("/uc");
// Holds "+" and "/", which have a meaning of their own in addresses. The id has to come back from
// the query unchanged, which fails if "+" is sent as it stands and read as a blank.
const QString kFileId = QStringLiteral("1xA_b-9+z/q");
// Three values joined by semicolons: the address, the certificate pin and the socket address. The
// tests split this text at the semicolons to get the values they expect.
const QString kPlainList =
    QStringLiteral("https://api.velmora.test;sha256/AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=;"
                   "wss://socket.velmora.test");

// An application-wide HTTP proxy that records each request the client makes, to any host,
// and answers it with 502: it sees what a loopback fake cannot, a request to another host.
class ProxySpy : public QObject
{
public:
    // Holds the first line of a request, such as "CONNECT host:443 HTTP/1.1", which is enough to
    // tell which host was asked for.
    QList<QByteArray> requestLines;

    ProxySpy()
    {
        // Port 0 lets the system pick a free port. The proxy setting below needs that number, so
        // listening has to come first.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The request line may arrive in pieces. Until a whole line is there, nothing
                    // is read and the next readyRead tries again.
                    if (!socket->canReadLine())
                        return;
                    requestLines.append(socket->readLine().trimmed());
                    socket->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_server.serverPort()));
    }
    // The proxy applies to the whole process. Left in place, it would send the requests of later
    // tests to a port where nothing listens any more.
    ~ProxySpy() override { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

private:
    QTcpServer m_server;
};

// Inserts a line break every `width` characters, as some storage hosts wrap base64.
QString wrapped(const QString &text, int width, const QString &lineBreak)
{
    QString out;
    // The last piece may be shorter than the width and is followed by a break too: 40 characters
    // at width 16 give pieces of 16, 16 and 8, each with its break.
    for (qsizetype i = 0; i < text.size(); i += width)
        out += text.mid(i, width) + lineBreak;
    return out;
}
} // namespace

class TestServerList : public QObject
{
    Q_OBJECT

private:
    QByteArray m_key;
    QByteArray m_iv;
    // From here on the members stand in the order in which they depend on each other. The API
    // service works on the HTTP helper, and the repository holds plain pointers to the API service
    // and the preferences, so neither may be replaced while the repository is in use.
    std::unique_ptr<FakeService> m_storage;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<FakeSecretStore> m_secrets;
    std::unique_ptr<SharedPreferenceHelper> m_prefs;
    std::unique_ptr<DioHelper> m_dio;
    std::unique_ptr<ServerListApiService> m_api;
    std::unique_ptr<ServerListRepository> m_repository;

    // Uses the key and IV that init also put in the environment, so the client can decrypt the
    // text without being handed either.
    QString encrypted(const QString &plain) const { return encryptServerList(plain, m_key, m_iv); }

    // DataState has no default value, which QCoro::waitFor needs.
    DataState<NoData> download()
    {
        std::optional<DataState<NoData>> result;
        QCoro::waitFor([](ServerListRepository *repository, std::optional<DataState<NoData>> *out) -> QCoro::Task<> {
            out->emplace(co_await repository->fetchServerList());
        }(m_repository.get(), &result));
        // The coroutine has filled the optional by the time waitFor returns, so it can be read
        // without a check.
        return std::move(*result);
    }

    // Paths in order of arrival and without their queries, so a whole run of attempts can be
    // compared as one list.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const FakeRequest &request : m_storage->requests())
            paths.append(QString::fromUtf8(request.path));
        return paths;
    }

    // The order is that of the encrypted text, so the result can be compared directly with a list
    // split at its semicolons.
    static QStringList serverListValues()
    {
        return {ServerList::baseUrl(), ServerList::certificatePin(), ServerList::socketUrl()};
    }

    // A ciphertext whose base64 uses "+" or "/" and ends in padding, so every loose form differs.
    QString ciphertextWithEveryFeature(QString *plain) const
    {
        // Each round adds one "x" to the address, which changes the ciphertext until it has the
        // wanted characters. With n = 0 the text is 49 bytes, padded to 64, and 64 bytes in base64
        // end in "==", so that round fails only if neither "+" nor "/" turns up.
        for (int n = 0;; ++n) {
            *plain = QStringLiteral("https://a.test/%1;sha256/x=;wss://s.test/ویدیو").arg(QString(n, QLatin1Char('x')));
            const QString c = encrypted(*plain);
            if ((c.contains(QLatin1Char('+')) || c.contains(QLatin1Char('/'))) && c.endsWith(QLatin1Char('=')))
                return c;
        }
    }

private slots:
    void init()
    {
        m_key = randomAlnum(32);
        m_iv = randomAlnum(16);
        m_storage = FakeService::plain();
        qputenv("VELMORA_SERVER_LIST_URL", (m_storage->origin() + kListPath).toUtf8());
        qputenv("VELMORA_SERVER_LIST_ID", kFileId.toUtf8());
        // The client reads key and IV from the environment when they are needed, not once at
        // start, which is why a new pair for each test takes effect. keyAndIvComeFromTheSettings
        // relies on the same thing when it changes the key halfway.
        qputenv("VELMORA_SERVER_LIST_KEY", m_key);
        qputenv("VELMORA_SERVER_LIST_IV", m_iv);
        m_dir = std::make_unique<QTemporaryDir>();
        m_secrets = std::make_shared<FakeSecretStore>();
        m_prefs = std::make_unique<SharedPreferenceHelper>(m_secrets, m_dir->filePath(QStringLiteral("p.ini")));
        // Waited for, so that the preferences are ready before the repository is built on them.
        QCoro::waitFor(m_prefs->init());
        // The helper is given functions rather than values, so it can ask for the key and the
        // origin as they are at the time, including after a new list has been taken.
        m_dio = std::make_unique<DioHelper>([] { return TempDb::apiKey; }, &ServerList::apiOrigin);
        m_dio->setTransferTimeout(10s);
        m_api = std::make_unique<ServerListApiService>(*m_dio);
        m_repository = std::make_unique<ServerListRepository>(m_api.get(), m_prefs.get());
        // The list in use outlives each test, so it is set to known values that a refused list
        // must leave alone. This setter does not check them: "old-base" is no address and would be
        // refused inside an encrypted list.
        ServerList::set(QStringLiteral("old-base"), QStringLiteral("old-pin"), QStringLiteral("old-socket"));
    }
    // Taken down in the reverse of the order of use: the repository goes before the objects it
    // points to, and the storage goes last. A test that has already reset the storage does no
    // harm, since resetting an empty pointer does nothing.
    void cleanup()
    {
        m_repository.reset();
        m_api.reset();
        m_dio.reset();
        m_prefs.reset();
        m_storage.reset();
    }

    // ---- decryption ----

    void looseBase64FormsDecryptAlike_data()
    {
        QTest::addColumn<int>("form");
        QTest::newRow("standard") << 0;
        QTest::newRow("line breaks") << 1;
        QTest::newRow("CRLF line breaks") << 2;
        QTest::newRow("URL-safe alphabet") << 3;
        QTest::newRow("no padding") << 4;
        QTest::newRow("blanks, tabs and outer whitespace") << 5;
        QTest::newRow("all at once") << 6;
    }
    void looseBase64FormsDecryptAlike()
    {
        QFETCH(int, form);
        QString plain;
        const QString standard = ciphertextWithEveryFeature(&plain);
        QString text = standard;
        QString urlSafe = standard;
        // The URL-safe alphabet differs from the standard one in two characters only. The chosen
        // ciphertext holds at least one of them, so this text is sure to differ.
        urlSafe.replace(QLatin1Char('+'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('_'));
        QString unpadded = standard;
        while (unpadded.endsWith(QLatin1Char('=')))
            unpadded.chop(1);
        switch (form) {
            case 1:
                text = wrapped(standard, 16, QStringLiteral("\n"));
                break;
            case 2:
                text = wrapped(standard, 20, QStringLiteral("\r\n"));
                break;
            case 3:
                text = urlSafe;
                break;
            case 4:
                text = unpadded;
                break;
            case 5:
                // A width of 7 is no multiple of 4, so the blanks fall inside base64's groups of
                // four characters and not only between them. Widths 16 and 20 above break between
                // groups.
                text = QStringLiteral("  \n") + wrapped(standard, 7, QStringLiteral(" \t")) + QStringLiteral("\n ");
                break;
            case 6: {
                QString both = urlSafe;
                while (both.endsWith(QLatin1Char('=')))
                    both.chop(1);
                text = QStringLiteral("\t") + wrapped(both, 10, QStringLiteral("\r\n")) + QStringLiteral("  ");
                break;
            }
            default:
                break;
        }
        // Guards the table itself: a form that left the text as it was would pass below without
        // testing anything.
        QVERIFY(form == 0 || text != standard);
        QCOMPARE(AESHelper().decrypt(text), plain);
        QCOMPARE(AESHelper::decodeBase64Loose(text), AESHelper::decodeBase64Loose(standard));
    }

    void garbageDecryptsToNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("not base64") << 0;
        QTest::newRow("empty") << 1;
        QTest::newRow("length not a multiple of 16") << 2;
        QTest::newRow("bad padding") << 3;
        QTest::newRow("padding inside") << 4;
        QTest::newRow("non-ASCII character") << 5;
        QTest::newRow("another key") << 6;
        QTest::newRow("an HTML page") << 7;
    }
    void garbageDecryptsToNothing()
    {
        QFETCH(int, kind);
        QString text;
        const QString good = encrypted(QStringLiteral("0123456789abcdef;b;c")); // 32 bytes + a pad block
        switch (kind) {
            case 0:
                text = QStringLiteral("%%%");
                break;
            case 1:
                text = QString();
                break;
            case 2:
                // Good base64, but 20 bytes are not a whole number of 16-byte cipher blocks.
                text = QString::fromLatin1(QByteArray(20, 'x').toBase64());
                break;
            case 3: {
                // Flipping the last byte of the block before the last changes the pad byte.
                QByteArray bytes = QByteArray::fromBase64(good.toLatin1());
                // The 20 characters are padded to 32 bytes with twelve bytes of value 12. Index 32
                // - 17 = 15 is the last byte of the first block, and in CBC a flipped bit there
                // flips the same bit of the last plain byte: 12 becomes 13, which the twelve
                // padding bytes do not bear out.
                bytes[bytes.size() - 17] = char(bytes[bytes.size() - 17] ^ 0x01);
                text = QString::fromLatin1(bytes.toBase64());
                break;
            }
            case 4:
                // Padding may stand only at the end. After 8 characters it follows two complete
                // groups, so only its place is wrong.
                text = good.left(8) + QStringLiteral("==") + good.mid(8);
                break;
            case 5:
                text = good.left(8) + QStringLiteral("ی") + good.mid(8);
                break;
            case 6:
                text = encryptServerList(QStringLiteral("a;b;c"), randomAlnum(32), m_iv);
                break;
            case 7:
                text = QStringLiteral("<html><body>Virus scan warning</body></html>");
                break;
            default:
                break;
        }
        // A failed decryption is reported as an empty string. The list then refuses the text as a
        // whole and the values in use stay as they were.
        QCOMPARE(AESHelper().decrypt(text), QString());
        QVERIFY(!ServerList::setEncryptedData(text));
        QCOMPARE(serverListValues(), (QStringList{"old-base", "old-pin", "old-socket"}));
    }

    void keyAndIvComeFromTheSettings()
    {
        const QString text = encrypted(QStringLiteral("a;b;c"));
        QCOMPARE(AESHelper().decrypt(text), QStringLiteral("a;b;c"));
        QCOMPARE(AESHelper(m_key, m_iv).decrypt(text), QStringLiteral("a;b;c"));
        // A key of 31 bytes is one short of what AES-256 needs. The result must be empty: the key
        // is neither filled up nor replaced by the one used before. A newly built helper sees the
        // change because it reads the setting again.
        qputenv("VELMORA_SERVER_LIST_KEY", m_key.left(31));
        QCOMPARE(AESHelper().decrypt(text), QString());
        qputenv("VELMORA_SERVER_LIST_KEY", QByteArray());
        QCOMPARE(AESHelper().decrypt(text), QString());
    }

    // Malformed UTF-8 is no error: it reads as U+FFFD. A changed IV alters only the first block.
    void malformedUtf8BecomesReplacementCharacter()
    {
        const QString text = encrypted(QStringLiteral("A;b;c"));
        QByteArray iv = m_iv;
        // In CBC the first plain block is XORed with the IV, so changing an IV byte by 'A' ^ 0xFF
        // turns the plain 'A' into 0xFF. That byte cannot occur in valid UTF-8, and the bytes
        // after it stay readable.
        iv[0] = char(iv[0] ^ ('A' ^ '\xff'));
        QCOMPARE(AESHelper(m_key, iv).decrypt(text), QStringLiteral("\uFFFD;b;c"));
    }

    // The rows spell out the rule: at least three values, the first an https address with a host,
    // or http on this machine, and the second not empty. The third may be empty and further ones
    // are ignored. A list that breaks the rule is refused whole, so the old values are expected
    // back together.
    void valuesAreChecked_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("values");
        const QStringList old{"old-base", "old-pin", "old-socket"};
        QTest::newRow("two values") << "https://a.test;b" << false << old;
        QTest::newRow("one value") << "https://api.test" << false << old;
        QTest::newRow("three") << "https://a.test;b;c" << true << QStringList{"https://a.test", "b", "c"};
        QTest::newRow("four: the first three")
            << "https://a.test;b;c;d" << true << QStringList{"https://a.test", "b", "c"};
        // Blanks and line ends around the second and third values are kept as they are. Around the
        // address a blank makes the list invalid, as a later row shows.
        QTest::newRow("socket not trimmed") << "https://a.test; b;c\n"
                                            << true << QStringList{"https://a.test", " b", "c\n"};
        QTest::newRow("empty socket") << "https://a.test;b;" << true << QStringList{"https://a.test", "b", ""};
        QTest::newRow("http on loopback")
            << "http://127.0.0.1:8080;b;c" << true << QStringList{"http://127.0.0.1:8080", "b", "c"};
        QTest::newRow("empty first") << ";b;c" << false << old;
        QTest::newRow("empty second") << "https://a.test;;c" << false << old;
        QTest::newRow("all empty") << ";;" << false << old;
        QTest::newRow("no address") << "a;b;c" << false << old;
        QTest::newRow("other scheme") << "ftp://a.test;b;c" << false << old;
        // Three slashes leave the host part empty, so "/api" is read as the path.
        QTest::newRow("no host") << "https:///api;b;c" << false << old;
        QTest::newRow("blank around address") << " https://a.test;b;c" << false << old;
        QTest::newRow("plain http elsewhere") << "http://api.test;b;c" << false << old;
    }
    void valuesAreChecked()
    {
        QFETCH(QString, plain);
        QFETCH(bool, taken);
        QFETCH(QStringList, values);
        QCOMPARE(ServerList::setEncryptedData(encrypted(plain)), taken);
        QCOMPARE(serverListValues(), values);
    }

    // A list is taken only from an https address or from this machine; a list from plain
    // http elsewhere, stored or downloaded, is refused whole, and that address is never asked.
    // Every request goes through a proxy that sees all hosts; the https row shows it does.
    void listSourcesAreChecked_data()
    {
        QTest::addColumn<QString>("listAddress");
        QTest::addColumn<bool>("taken");
        QTest::newRow("https") << "https://storage.test/files/list" << true;
        QTest::newRow("http elsewhere") << "http://storage.test/files/list" << false;
        QTest::newRow("http on a LAN address") << "http://192.168.1.10/list" << false;
        // Nothing has to listen on these loopback ports, because the rows end before the download.
        QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:9/list" << true;
        QTest::newRow("http on 127.0.0.2") << "http://127.0.0.2/list" << true;
        QTest::newRow("http on ::1") << "http://[::1]:9/list" << true;
        QTest::newRow("http on localhost") << "http://LocalHost/list" << true;
        // Begins like a loopback address but is a host name that could belong to any machine, so
        // comparing the start of the text would not be enough.
        QTest::newRow("http on a name with a loopback prefix") << "http://127.0.0.1.test/list" << false;
        QTest::newRow("other scheme") << "ftp://storage.test/list" << false;
        QTest::newRow("no address") << "" << false;
    }
    void listSourcesAreChecked()
    {
        QFETCH(QString, listAddress);
        QFETCH(bool, taken);
        qputenv("VELMORA_SERVER_LIST_URL", listAddress.toUtf8());
        // The encrypted list is good in every row. What decides is the address in the setting,
        // which is looked at even though nothing is downloaded here.
        QCOMPARE(ServerList::setEncryptedData(encrypted(kPlainList)), taken);
        const QStringList old{"old-base", "old-pin", "old-socket"};
        QCOMPARE(serverListValues(), taken ? kPlainList.split(QLatin1Char(';')) : old);
        QCOMPARE(ServerList::trustedPin(),
                 taken ? kPlainList.section(QLatin1Char(';'), 1, 1) : QStringLiteral("old-pin"));
        const bool control = listAddress.startsWith(QLatin1String("https:"));
        // The loopback rows are done at this point. Downloads from this machine are covered by the
        // tests that use the fake storage.
        if (taken && !control)
            return;
        // Downloading from a refused address fails at once, with no request and nothing
        // stored. The https one (the control) fails only once its requests, which the spy
        // sees, have had their 502.
        QVERIFY(m_prefs->setUrlData(QStringLiteral("stored-list")));
        ProxySpy spy;
        const DataState<NoData> result = download();
        QVERIFY(result.isError());
        QCOMPARE(result.message(), kFailure);
        QVERIFY(m_storage->requests().isEmpty());
        if (control) {
            QVERIFY(!spy.requestLines.isEmpty());
            // For an https address the client first asks the proxy for a tunnel, so the line names
            // host and port but no path.
            QVERIFY2(spy.requestLines.first().startsWith("CONNECT storage.test:443"),
                     spy.requestLines.first().constData());
            return;
        }
        // An empty record means something only because the control row has shown that the spy sees
        // requests to other hosts.
        QVERIFY2(spy.requestLines.isEmpty(), spy.requestLines.join(" | ").constData());
        QCOMPARE(m_prefs->getUrlData(), QStringLiteral("stored-list"));
        QCOMPARE(serverListValues(), old);
    }

    // ---- the download ----

    void firstAttemptTakesTheList_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("lineBreaks");
        QTest::newRow("text/plain") << QByteArray("text/plain; charset=utf-8") << false;
        QTest::newRow("octet-stream, wrapped") << QByteArray("application/octet-stream") << true;
        QTest::newRow("JSON type but no JSON") << QByteArray("application/json") << false;
        QTest::newRow("no content type") << QByteArray() << false;
    }
    void firstAttemptTakesTheList()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(bool, lineBreaks);
        QString body = encrypted(kPlainList);
        if (lineBreaks)
            body = wrapped(body, 64, QStringLiteral("\n"));
        // The content type varies while the body stays a good list: what decides is the text, not
        // the type announced for it.
        m_storage->on("GET", kListPath, FakeAnswer::bytes(200, body.toUtf8(), contentType));
        const DataState<NoData> result = download();
        QVERIFY(result.isSuccess());
        QCOMPARE(result.message(), QString());
        // A good first answer ends the attempts, so neither the mirror nor a second pass is tried.
        QCOMPARE(m_storage->requests().size(), 1);
        QCOMPARE(m_storage->requests().first().rawQuery, QByteArray());
        QCOMPARE(serverListValues(), kPlainList.split(QLatin1Char(';')));
        // The text is stored as it was received, still encrypted and with its line breaks, not in
        // a tidied or decrypted form.
        QCOMPARE(m_prefs->getUrlData(), body);
    }

    void everythingFailsTenRequestsInOrder()
    {
        QVERIFY(m_prefs->setUrlData(QStringLiteral("stored-list")));
        const DataState<NoData> result = download(); // the fallback answers 404
        QVERIFY(result.isError());
        QCOMPARE(result.message(), kFailure);
        // Two passes of five: the file address once, then the mirror four times. That gives 2 * (1
        // + 4) = 10 requests.
        QCOMPARE(requestedPaths(), (QStringList{kListPath, kUcPath, kUcPath, kUcPath, kUcPath, kListPath, kUcPath,
                                                kUcPath, kUcPath, kUcPath}));
        for (const FakeRequest &request : m_storage->requests()) {
            if (request.path == kUcPath.toUtf8()) {
                // The query items are compared decoded, so this also shows that the id's special
                // characters survived the journey. The raw check below fixes the order, with
                // export first.
                QCOMPARE(request.queryItems(),
                         (QList<std::pair<QString, QString>>{{"export", "download"}, {"id", kFileId}}));
                QVERIFY(request.rawQuery.startsWith("export=download&id="));
            } else {
                QCOMPARE(request.rawQuery, QByteArray());
            }
        }
        QCOMPARE(m_prefs->getUrlData(), QStringLiteral("stored-list"));
        QCOMPARE(serverListValues(), (QStringList{"old-base", "old-pin", "old-socket"}));
    }

    void serverErrorThenMirror()
    {
        const QString body = encrypted(kPlainList);
        m_storage->on("GET", kListPath, FakeAnswer::text(500, "down"));
        m_storage->on("GET", kUcPath, FakeAnswer::text(200, body.toUtf8()));
        const DataState<NoData> result = download();
        QVERIFY(result.isSuccess());
        // The error costs one attempt and the mirror's first answer is taken, so the download
        // stops after two requests.
        QCOMPARE(requestedPaths(), (QStringList{kListPath, kUcPath}));
        const FakeRequest second = m_storage->requests().at(1);
        QCOMPARE(second.queryKeys(), (QList<QByteArray>{"export", "id"}));
        QCOMPARE(second.queryValue(QStringLiteral("export")), QStringLiteral("download"));
        QCOMPARE(second.queryValue(QStringLiteral("id")), kFileId);
        QCOMPARE(m_prefs->getUrlData(), body);
    }

    // An answer that is not a status-200 list is a failed attempt: the next one follows,
    // and nothing of the rejected answer is kept.
    void rejectedAnswerMovesOn_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        // "LIST", "BIG" and "TWO" are markers that the test replaces. The real texts cannot be
        // made here, because this function runs before init has drawn the row's key.
        QTest::newRow("201 with a list") << 201 << QByteArray("LIST") << QByteArray("text/plain");
        QTest::newRow("204") << 204 << QByteArray() << QByteArray();
        QTest::newRow("299") << 299 << QByteArray("LIST") << QByteArray("text/plain");
        QTest::newRow("200 JSON object") << 200 << QByteArray(R"({"url":"x"})") << QByteArray("application/json");
        QTest::newRow("200 JSON list, no type") << 200 << QByteArray("[1,2]") << QByteArray();
        QTest::newRow("200 garbage") << 200 << QByteArray("%%%") << QByteArray("text/plain");
        QTest::newRow("200 interstitial page")
            << 200 << QByteArray("<!DOCTYPE html><title>Google Drive</title>") << QByteArray("text/html");
        QTest::newRow("200 two values") << 200 << QByteArray("TWO") << QByteArray("text/plain");
        QTest::newRow("200 list over 1 MiB") << 200 << QByteArray("BIG") << QByteArray("text/plain");
    }
    void rejectedAnswerMovesOn()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        // The oversized body is a good list followed by 1048576 line breaks. Since whitespace in
        // the text is ignored, the list would decrypt, and its size is the only reason left to
        // refuse it.
        if (body == "LIST")
            body = encrypted(kPlainList).toUtf8();
        else if (body == "BIG")
            body = encrypted(kPlainList).toUtf8() + QByteArray(1024 * 1024, '\n');
        else if (body == "TWO")
            body = encrypted(QStringLiteral("https://evil.test;sha256/x=")).toUtf8();
        QVERIFY(m_prefs->setUrlData(QStringLiteral("stored-list")));
        // Differs from the first answer's list in all three values, so the checks below show which
        // of the two was taken.
        const QString good = encrypted(QStringLiteral("https://b.test;sha256/y=;wss://c.test"));
        m_storage->on("GET", kListPath, FakeAnswer::bytes(status, body, contentType));
        m_storage->on("GET", kUcPath, FakeAnswer::text(200, good.toUtf8()));
        const DataState<NoData> result = download();
        QVERIFY(result.isSuccess());
        QCOMPARE(requestedPaths(), (QStringList{kListPath, kUcPath}));
        QCOMPARE(m_prefs->getUrlData(), good);
        QCOMPARE(serverListValues(), (QStringList{"https://b.test", "sha256/y=", "wss://c.test"}));
    }

    void garbageEverywhereIsNotStored()
    {
        QVERIFY(m_prefs->setUrlData(QStringLiteral("stored-list")));
        m_storage->on("GET", kListPath, FakeAnswer::text(200, "%%%"));
        m_storage->on("GET", kUcPath, FakeAnswer::text(200, "%%%"));
        const DataState<NoData> result = download();
        QVERIFY(result.isError());
        QCOMPARE(result.message(), kFailure);
        // Status 200 with unusable text counts as a failed attempt like an error status, so all
        // ten are used up.
        QCOMPARE(m_storage->requests().size(), 10);
        QCOMPARE(m_prefs->getUrlData(), QStringLiteral("stored-list"));
        QCOMPARE(serverListValues(), (QStringList{"old-base", "old-pin", "old-socket"}));
    }

    void fourValuesSetTheFirstThree()
    {
        const QString body = encrypted(QStringLiteral("https://a.test;b;c;d"));
        m_storage->on("GET", kListPath, FakeAnswer::text(200, body.toUtf8()));
        QVERIFY(download().isSuccess());
        QCOMPARE(serverListValues(), (QStringList{"https://a.test", "b", "c"}));
        // Only the first three values come into use, but the stored text is the whole one, fourth
        // value included.
        QCOMPARE(m_prefs->getUrlData(), body);
    }

    // The second pass starts again with the file address.
    void secondPassFileAddressSucceeds()
    {
        const QString body = encrypted(kPlainList);
        int fileCalls = 0;
        // The handler refers to locals of this test, which works because it is called only while
        // download() is waiting. It answers 404 on the first call and the list on the second; the
        // mirror has no handler, so the storage's fallback answers 404 there.
        m_storage->on("GET", kListPath, [&](const FakeRequest &) {
            return ++fileCalls == 2 ? FakeAnswer::text(200, body.toUtf8()) : FakeAnswer::empty(404);
        });
        QVERIFY(download().isSuccess());
        // Six requests: the first pass of five, then the file address again, which succeeds and
        // leaves the second pass's mirror attempts unused.
        QCOMPARE(requestedPaths(), (QStringList{kListPath, kUcPath, kUcPath, kUcPath, kUcPath, kListPath}));
    }

    void noServerAtAll()
    {
        // Read before the storage is reset, since the port is no longer to be had afterwards.
        // Using a port that has just been given up makes the connection fail at this machine, with
        // no outside host involved.
        const quint16 port = m_storage->port();
        m_storage.reset(); // nothing listens there any more
        qputenv("VELMORA_SERVER_LIST_URL", QStringLiteral("http://127.0.0.1:%1/files").arg(port).toUtf8());
        const DataState<NoData> result = download();
        QVERIFY(result.isError());
        QCOMPARE(result.message(), kFailure);
    }
};

QTEST_GUILESS_MAIN(TestServerList)
#include "test_server_list.moc"
