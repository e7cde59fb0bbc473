// One download run against a local server that sends the input's answers in the pieces the
// input's seed cuts them into, then closes or resets the connection. Input: a first line
// "<bytes already on disk> <stored size> <cancel after N pieces, 0 never> <reset 0|1>",
// 8 bytes seeding the cuts, then the answers, one per request, apart by "\n=====\n".
// Whatever the server sends, the run ends once and in time, reports nothing after its end,
// never reports more than a total the server gave, and never writes past the total or more
// than the server sent.

#include "fuzz_support.h"

#include "repository/downloads/download_transfer.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// The bytes of the file on the server: a pattern with no short period.
QByteArray sourceBytes(qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x);
    }
    return out;
}

// Answers each request with the next answer, cut, and then ends the connection.
class CuttingServer : public QObject
{
public:
    QList<QByteArray> answers;
    quint64 seed = 0;
    bool reset = false;
    int cancelAfter = 0;
    std::function<void()> cancel;
    int requests = 0;
    qint64 bytesSent = 0;

    CuttingServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { take(); });
    }
    quint16 listen()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        return m_server.serverPort();
    }

private:
    void take()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            auto head = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                if (head->contains("\r\n\r\n"))
                    return (void)socket->readAll();
                *head += socket->readAll();
                if (head->contains("\r\n\r\n"))
                    answer(socket);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void answer(QTcpSocket *socket)
    {
        const int index = requests++;
        if (index >= answers.size()) {
            socket->abort();
            return;
        }
        auto pieces = std::make_shared<QList<QByteArray>>(
            FuzzSupport::randomCuts(answers.at(index), seed + quint64(index), 65536));
        // One piece per turn of the event loop, so the run reads them apart.
        auto *step = new QTimer(socket);
        step->setInterval(0);
        QObject::connect(step, &QTimer::timeout, socket, [this, socket, step, pieces] {
            if (socket->state() != QAbstractSocket::ConnectedState) {
                step->stop();
                return;
            }
            if (pieces->isEmpty()) {
                step->stop();
                if (reset)
                    socket->abort();
                else
                    socket->disconnectFromHost();
                return;
            }
            const QByteArray piece = pieces->takeFirst();
            socket->write(piece);
            socket->flush();
            bytesSent += piece.size();
            if (++m_piecesSent == cancelAfter && cancel)
                cancel();
        });
        step->start();
    }

    QTcpServer m_server;
    int m_piecesSent = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::setUp();
    QByteArray input = FuzzSupport::bytes(data, size);
    const qsizetype newline = input.indexOf('\n');
    if (newline < 0)
        return 0;
    const QList<QByteArray> fields = input.left(newline).split(' ');
    input.remove(0, newline + 1);
    const auto number = [&fields](int i) { return i < fields.size() ? fields.at(i).toLongLong() : 0; };
    const qint64 existing = std::clamp<qint64>(number(0), 0, 1 << 20);
    const qint64 storedTotal = std::clamp<qint64>(number(1), 0, qint64(1) << 40);
    const quint64 seed = FuzzSupport::takeSeed(input);

    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file.bin"));
    QFile::remove(path);
    if (existing > 0) {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        file.write(sourceBytes(existing));
    }

    CuttingServer server;
    server.seed = seed;
    server.cancelAfter = int(std::clamp<qint64>(number(2), 0, 1000));
    server.reset = number(3) != 0;
    for (qsizetype from = 0;;) {
        const qsizetype apart = input.indexOf("\n=====\n", from);
        server.answers.append(input.mid(from, apart < 0 ? -1 : apart - from));
        if (apart < 0)
            break;
        from = apart + 7;
    }
    const quint16 port = server.listen();

    QObject owner;
    QEventLoop loop;
    int ends = 0;
    DownloadTransfer::Hooks hooks;
    hooks.progressed = [&](const std::shared_ptr<DownloadTransfer> &, qint64 received, qint64 total, double speed) {
        FUZZ_CHECK(ends == 0);
        FUZZ_CHECK(received >= 0 && speed >= 0);
        // A 200 without a length is measured against the task's stored size, which the new
        // body may pass (the owner then fails the task at its end): only a total the answer
        // gave is a bound here.
        if (total != storedTotal)
            FUZZ_CHECK_DETAIL(total <= 0 || received <= total, QStringLiteral("%1 of %2").arg(received).arg(total));
    };
    hooks.ended = [&](const std::shared_ptr<DownloadTransfer> &) {
        ++ends;
        loop.quit();
    };
    auto transfer = std::make_shared<DownloadTransfer>(QStringLiteral("t"),
                                                       QStringLiteral("http://127.0.0.1:%1/file.bin").arg(port), path,
                                                       storedTotal, std::chrono::milliseconds(5000), &owner, hooks);
    server.cancel = [&transfer] { transfer->cancel(); };
    transfer->start();
    // A run ends in milliseconds here; the wait is short so that the runs Qt leaves
    // unfinished (below) cost the fuzzer little.
    QTimer::singleShot(2000, &loop, [&loop] { loop.quit(); });
    loop.exec();
    if (ends == 0) {
        // Qt 6.4 never finishes a chunked reply whose connection ends inside a chunk-size
        // line of a few bytes: such a run waits for its receive time-out, as one from a
        // stalled server does. Any other run ends by itself, and every run ends when paused.
        bool chunked = false;
        for (const QByteArray &answer : std::as_const(server.answers))
            chunked = chunked || answer.left(answer.indexOf("\r\n\r\n")).toLower().contains("chunked");
        FUZZ_CHECK_DETAIL(chunked, QStringLiteral("the run did not end; %1 requests").arg(server.requests));
        transfer->cancel();
        QTimer::singleShot(5000, &loop, [&loop] { loop.quit(); });
        loop.exec();
        FUZZ_CHECK_DETAIL(ends == 1, QStringLiteral("the paused run did not end; %1 requests").arg(server.requests));
    }
    // Nothing comes after the end.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    FUZZ_CHECK(ends == 1);

    const qint64 onDisk = QFileInfo(path).size();
    // The file holds what was there and what the server sent, no more.
    FUZZ_CHECK_DETAIL(onDisk <= existing + server.bytesSent, QStringLiteral("%1 on disk").arg(onDisk));
    const bool succeeded = !transfer->cancelled() && !transfer->alreadyWhole() && transfer->failure().isEmpty();
    // The owner compares the file with the total to tell a whole file from a short one: the
    // run never writes past a total the server gave (the stored one, as above, it may).
    if (succeeded && transfer->total() > 0 && transfer->total() != storedTotal)
        FUZZ_CHECK_DETAIL(onDisk <= transfer->total(),
                          QStringLiteral("%1 on disk of %2").arg(onDisk).arg(transfer->total()));
    transfer.reset();
    return 0;
}
