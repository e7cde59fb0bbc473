// The QR sign-in against the python-socketio server: the token announced on connect and
// on "new_token", the code shown on "qr_code", the easy-login token taken from "api_key"
// only once a code was shown on that socket, and silence after the page has gone. Also
// the payload rules, the login code and the QR picture.
#include "data/remote/server_list.h"
#include "platform/qr_image.h"
#include "screen/auth/qr_login.h"
#include "support/socketio_peer.h"
#include "utils/socket_helper.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// A Qt message handler is a plain function pointer and can't capture the test object, so the
// collected lines live at file scope. init() empties the list and cleanup() searches it.
QStringList s_log;
// While this handler is installed, messages are stored and not printed.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message) { s_log.append(message); }

// Tokens in a known order.
std::function<QString()> countingTokens(int &drawn)
{
    // The counter is captured by reference, so it must outlive the returned function. It is raised
    // before use and padded to three digits: from 0, the first call gives "Tok001" and the second
    // "Tok002".
    return [&drawn] { return QStringLiteral("Tok%1").arg(++drawn, 3, 10, QLatin1Char('0')); };
}

} // namespace

// Each test watches both ends of one connection: the client through the signals and getters of
// QrLogin, the server through the lines it prints. Commands sent to the server make it push
// events, and since everything arrives through the event loop, the tests wait on a condition
// before they compare.
class TestAuthQr : public QObject
{
    Q_OBJECT

    std::unique_ptr<PyServer> server;
    std::unique_ptr<QrLogin> qr;
    // Number of tokens drawn so far in the current test; the token source holds a reference to it.
    int drawn = 0;

    // Returns a bool so that the caller can wrap it in QVERIFY: a QVERIFY in here would leave only
    // this helper, and the test would run on without a server.
    bool startServer(QStringList args = {})
    {
        server = std::make_unique<PyServer>();
        if (!server->start(std::move(args)))
            return false;
        // The port is read after a successful start. The address has blanks around it and a slash
        // at its end, so the tests that connect also depend on both being tolerated.
        ServerList::set(QStringLiteral("https://127.0.0.1:1"), QString(),
                        QStringLiteral(" ws://127.0.0.1:%1/ ").arg(server->port));
        return true;
    }
    // The token source has to be in place before connecting, because the first token is announced
    // on connect and the tests expect it to be "Tok001".
    void openPanel()
    {
        qr = std::make_unique<QrLogin>();
        qr->setTokenSource(countingTokens(drawn));
        qr->connectSocket();
    }
    // Tokens the server has received, in order of arrival. A line ending in ["Tok001"] yields
    // Tok001; a line of another shape is kept whole, so a comparison fails and shows it where
    // dropping it would hide it.
    QStringList announced() const
    {
        QStringList tokens;
        for (const QString &line : server->linesStartingWith(QStringLiteral("check_token "))) {
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\[\"(\\w+)\"\\]$")).match(line);
            tokens.append(m.hasMatch() ? m.captured(1) : line);
        }
        return tokens;
    }

private slots:
    void init()
    {
        // Runs before each test and each data row, so numbering starts at Tok001 every time.
        drawn = 0;
        s_log.clear();
        qInstallMessageHandler(captureLog);
    }
    void cleanup()
    {
        // The client goes before its server, and the capture stays on until both are gone, so
        // lines logged during teardown are searched too.
        qr.reset();
        server.reset();
        SocketHelper::disconnect();
        ServerList::set(QString(), QString(), QString());
        // Restored before the checks below, because a failing QVERIFY2 returns at once and would
        // leave the capture installed.
        qInstallMessageHandler(nullptr);
        // No token of either kind reaches a log line.
        for (const QString &line : std::as_const(s_log))
            QVERIFY2(!line.contains(QLatin1String("Tok0")) && !line.contains(QLatin1String("elt-")), qPrintable(line));
    }

    void signInOverTheSocket()
    {
        QVERIFY(startServer());
        openPanel();
        // The spies are attached before the wait below runs the event loop, so they are there for
        // the first events.
        QSignalSpy tokens(qr.get(), &QrLogin::easyLoginToken);
        QSignalSpy shown(qr.get(), &QrLogin::qrShown);
        QVERIFY(QTest::qWaitFor([&] { return !tokens.isEmpty(); }, 10000));
        QCOMPARE(announced(), QStringList{"Tok001"});
        // The server builds its answer from the announced token, so this value shows that the
        // answer belongs to this client's own announcement.
        QCOMPARE(tokens.first().first().toString(), QStringLiteral("elt-Tok001"));
        QCOMPARE(shown.size(), 1);
        QVERIFY(qr->qrData().startsWith(QLatin1String("https://velmora.test/qr/")));
        // The part after the last slash equals the code only because this link has no slash at its
        // end; with one, section() would give an empty text.
        QCOMPARE(qr->loginCode(), qr->qrData().section(QLatin1Char('/'), -1));
        // Only the websocket transport, straight away.
        QVERIFY(server->linesStartingWith(QStringLiteral("connect "))
                    .first()
                    .contains(QLatin1String("transport=websocket")));

        // Each "new_token" draws a token of its own.
        server->command(QStringLiteral("new_token"));
        server->command(QStringLiteral("new_token"));
        // Three in all: the token from the connect and one for each of the two commands.
        QVERIFY(QTest::qWaitFor([&] { return announced().size() == 3; }, 10000));
        QCOMPARE(announced(), (QStringList{"Tok001", "Tok002", "Tok003"}));
        QCOMPARE(qr->socketToken(), QStringLiteral("Tok003"));

        // A new code replaces the picture.
        const QString before = qr->qrData();
        // Taken before the new code is pushed. A code is already on show, so the wait has to look
        // for a change and not for a text that is merely present.
        const QImage oldPicture = qrImage(before);
        // This payload sits one list deeper than in the other tests, and its link ends in a slash;
        // the code must still come out as NEW9.
        server->command(QString::fromUtf8("emit qr_code [[{\"data\":\"https://velmora.test/qr/NEW9/\"}]]"));
        QVERIFY(QTest::qWaitFor([&] { return qr->qrData() != before; }, 10000));
        QCOMPARE(qr->loginCode(), QStringLiteral("NEW9"));
        QVERIFY(qrImage(qr->qrData()) != oldPicture);
    }

    // An "api_key" pushed before any code was shown answers no scan of ours.
    void apiKeyBeforeAnyCodeIsIgnored()
    {
        QVERIFY(startServer({QStringLiteral("--no-qr-on-connect")}));
        openPanel();
        QSignalSpy tokens(qr.get(), &QrLogin::easyLoginToken);
        QVERIFY(QTest::qWaitFor([&] { return announced().size() == 1; }, 10000));
        server->command(QString::fromUtf8("emit api_key [{\"easy_login_token\":\"elt-early\"}]"));
        // An event that must be ignored leaves nothing to wait for. The test waits until the
        // server reports the emit, then gives delivery 300 ms more.
        QVERIFY(QTest::qWaitFor(
            [&] { return server->linesStartingWith(QStringLiteral("emitted api_key")).size() == 1; }, 5000));
        QTest::qWait(300);
        QVERIFY(tokens.isEmpty());
        QVERIFY(qr->qrData().isEmpty());

        server->command(QString::fromUtf8("emit qr_code [{\"data\":\"AB12\"}]"));
        QVERIFY(QTest::qWaitFor([&] { return qr->qrData() == QLatin1String("AB12"); }, 5000));
        server->command(QString::fromUtf8("emit api_key [{\"easy_login_token\":\"elt-late\"}]"));
        QVERIFY(QTest::qWaitFor([&] { return !tokens.isEmpty(); }, 5000));
        // Exactly one signal, carrying the late token: the early one was dropped, not kept back
        // until a code appeared.
        QCOMPARE(tokens.size(), 1);
        QCOMPARE(tokens.first().first().toString(), QStringLiteral("elt-late"));
    }

    // "دریافت کد جدید": the code goes at once, one fresh token is announced.
    void refreshAnnouncesOneNewToken()
    {
        QVERIFY(startServer());
        openPanel();
        QVERIFY(QTest::qWaitFor([&] { return !qr->qrData().isEmpty(); }, 10000));
        // The code may be seen before the server's output line has been read, so the first
        // announcement is awaited separately.
        QVERIFY(QTest::qWaitFor([&] { return announced().size() == 1; }, 5000));
        qr->refreshQr();
        // No event loop runs between the call and this check, so refreshQr() itself must clear the
        // code.
        QVERIFY(qr->qrData().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return announced().size() == 2; }, 5000));
        // Leaves time for a surplus announcement, which the comparison below would then show.
        QTest::qWait(200);
        QCOMPARE(announced(), (QStringList{"Tok001", "Tok002"}));
    }

    void serverDisconnectClearsTheCode()
    {
        QVERIFY(startServer());
        openPanel();
        QVERIFY(QTest::qWaitFor([&] { return !qr->qrData().isEmpty(); }, 10000));
        server->command(QStringLiteral("disconnect_all"));
        QVERIFY(QTest::qWaitFor([&] { return qr->qrData().isEmpty(); }, 5000));
        // The server ended it: no reconnection, so the button connects anew.
        qr->refreshQr();
        QVERIFY(QTest::qWaitFor([&] { return !qr->qrData().isEmpty(); }, 10000));
        // One connect from opening the panel and one from the refresh; an automatic reconnection
        // would add a third.
        QCOMPARE(server->linesStartingWith(QStringLiteral("connect ")).size(), 2);
    }

    void closedPageHearsNothing()
    {
        QVERIFY(startServer({QStringLiteral("--no-qr-on-connect")}));
        openPanel();
        QSignalSpy tokens(qr.get(), &QrLogin::easyLoginToken);
        QVERIFY(QTest::qWaitFor([&] { return announced().size() == 1; }, 10000));
        // With a code on show, an "api_key" on this socket would be accepted, so the silence at
        // the end is due to close() and not to the rule about early keys.
        server->command(QString::fromUtf8("emit qr_code [{\"data\":\"AB12\"}]"));
        QVERIFY(QTest::qWaitFor([&] { return !qr->qrData().isEmpty(); }, 10000));
        qr->close();
        // The client drops its socket within close(), while the server notices a little later and
        // is therefore waited for. The QrLogin object stays alive, so the spy could still record a
        // signal.
        QVERIFY(!SocketHelper::hasSocket());
        QVERIFY(QTest::qWaitFor([&] { return server->clientCount() == 0; }, 5000));
        server->command(QString::fromUtf8("emit api_key [{\"easy_login_token\":\"elt-gone\"}]"));
        QTest::qWait(300);
        QVERIFY(tokens.isEmpty());
    }

    void noSocketAddressWaitsForGood()
    {
        // An address of blanks alone counts as none: no socket is created, neither on opening nor
        // on refresh.
        ServerList::set(QStringLiteral("https://127.0.0.1:1"), QString(), QStringLiteral("  "));
        openPanel();
        QVERIFY(!SocketHelper::hasSocket());
        qr->refreshQr();
        QVERIFY(!SocketHelper::hasSocket());
        QVERIFY(qr->qrData().isEmpty());
    }

    // A plain ws address to another host would carry the sign-in token in the clear: no
    // connection is tried, none later, and the panel keeps waiting.
    void plainSocketElsewhereWaits_data()
    {
        // Both rows name hosts other than this machine; the plain ws address set by startServer()
        // is on loopback and does connect.
        QTest::addColumn<QString>("address");
        QTest::newRow("ws to a name") << "ws://socket.example:80/";
        QTest::newRow("http to a LAN address") << "http://192.168.1.5:3000";
    }
    void plainSocketElsewhereWaits()
    {
        QFETCH(QString, address);
        ServerList::set(QStringLiteral("https://127.0.0.1:1"), QString(), address);
        openPanel();
        // Unlike with a blank address, a socket object exists here, but it stays Closed. The
        // second look after 300 ms would catch an attempt started with a delay.
        QVERIFY(SocketHelper::hasSocket());
        QCOMPARE(SocketHelper::socket()->state(), SocketIoClient::State::Closed);
        QTest::qWait(300);
        QCOMPARE(SocketHelper::socket()->state(), SocketIoClient::State::Closed);
        QVERIFY(qr->qrData().isEmpty());
    }

    void payloads_data()
    {
        QTest::addColumn<QByteArray>("json");
        // An empty text counts as nothing taken, whereas blanks are kept as they are and a number
        // is turned into its digits.
        QTest::addColumn<QString>("data"); // "-" for nothing taken
        QTest::newRow("map") << QByteArray("{\"data\":\"X\"}") << "X";
        QTest::newRow("list of one map") << QByteArray("[{\"data\":\"X\"}]") << "X";
        QTest::newRow("first of two") << QByteArray("[{\"data\":\"X\"},{\"data\":\"Y\"}]") << "X";
        QTest::newRow("empty list") << QByteArray("[]") << "-";
        QTest::newRow("text") << QByteArray("\"X\"") << "-";
        QTest::newRow("other key") << QByteArray("{\"other\":1}") << "-";
        QTest::newRow("empty text") << QByteArray("{\"data\":\"\"}") << "-";
        QTest::newRow("null") << QByteArray("{\"data\":null}") << "-";
        QTest::newRow("number") << QByteArray("{\"data\":12345}") << "12345";
        QTest::newRow("blanks are a text") << QByteArray("{\"data\":\"   \"}") << "   ";
    }
    void payloads()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, data);
        // payload() picks the map and textAt() reads the key from it: of
        // [{"data":"X"},{"data":"Y"}] the first map is used, giving X. A missing result becomes
        // "-", so no row may expect "-" as a real text.
        const std::optional<QString> taken = QrLogin::textAt(QrLogin::payload(Json::parse(json.toStdString())), "data");
        QCOMPARE(taken.value_or(QStringLiteral("-")), data);
    }

    void loginCodes_data()
    {
        QTest::addColumn<QString>("qrData");
        QTest::addColumn<QString>("code");
        QTest::newRow("link with trailing slash") << "https://h/p/AB12/"
                                                  << "AB12";
        QTest::newRow("bare code") << "AB12"
                                   << "AB12";
        QTest::newRow("padded") << "  h/CD34  "
                                << "CD34";
        QTest::newRow("blanks") << "   "
                                << "";
        QTest::newRow("slashes only") << "///"
                                      << "";
    }
    void loginCodes()
    {
        QFETCH(QString, qrData);
        QFETCH(QString, code);
        QCOMPARE(QrLogin::loginCodeOf(qrData), code);
    }

    void randomTokens()
    {
        // A fixed seed makes each run draw the same tokens, so the counts below can't vary from
        // run to run.
        QRandomGenerator rng(7);
        QSet<QString> seen;
        QSet<QChar> symbols;
        for (int i = 0; i < 2000; ++i) {
            const QString token = QrLogin::randomToken(&rng);
            QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{6}$")).match(token).hasMatch());
            seen.insert(token);
            for (QChar c : token)
                symbols.insert(c);
        }
        // 2000 tokens of 6 characters make 12000 draws, about 190 for each of the 62 letters and
        // digits, so a missing symbol points to a wrong alphabet or range.
        QCOMPARE(symbols.size(), 62);
        // Up to 9 repeats pass, though with 62^6 possible tokens, about 57 billion, even one is
        // unlikely.
        QVERIFY(seen.size() > 1990);
    }

    // libqrencode refuses texts beyond a QR code's capacity: no picture, no crash.
    void qrPictures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pictured");
        QTest::newRow("link") << "https://velmora.test/qr/AB12" << true;
        QTest::newRow("Persian") << "ورود آسان" << true;
        // A QR code holds at most 2953 bytes, so 4000 letters can't fit at any size.
        QTest::newRow("too long") << QString(4000, QLatin1Char('x')) << false;
        QTest::newRow("empty") << "" << false;
    }
    void qrPictures()
    {
        QFETCH(QString, text);
        const QImage image = qrImage(text);
        QFETCH(bool, pictured);
        QCOMPARE(!image.isNull(), pictured);
        if (!image.isNull()) {
            QCOMPARE(image.width(), image.height());
            // The smallest QR code is 21 modules wide, so a narrower picture couldn't hold one
            // pixel per module.
            QVERIFY(image.width() >= 21);
        }
    }
};

// The sockets need an event loop but nothing here opens a window, and QImage works without a GUI
// application, so the test runs without a display.
QTEST_GUILESS_MAIN(TestAuthQr)
#include "test_auth_qr.moc"
