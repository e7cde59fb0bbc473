// velmora-sample-service: the API over HTTPS on 127.0.0.1 with a self-signed certificate,
// and the encrypted server list over plain http at /list (and /list/uc). Prints, and with
// --settings writes, the shell lines that point the client at it and the sample account.
// Runs until SIGTERM/SIGINT.
#include "support/crypto_fixture.h"
#include "support/fake_service.h"
#include "support/sample_endpoints.h"
#include "support/sample_qr_socket.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <functional>
#include <cstdio>

namespace {

// Written by the signal handler and read by the timer in main; volatile sig_atomic_t is the type
// the language lets a handler set.
volatile std::sig_atomic_t stopRequested = 0;

// Only sets the flag, since Qt calls such as quit() must not be made from inside a signal handler.
void onSignal(int) { stopRequested = 1; }

// Blocks for up to 60 seconds while openssl writes both files. Its two output streams are merged
// so that a failure can print everything it said. The key is written without a passphrase
// (-nodes), which is why loadIdentity can read it without asking for one, and the address is also
// put in subjectAltName, where TLS clients look for it when they match the host.
bool makeCertificate(const QString &certPath, const QString &keyPath)
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyPath,
                   QStringLiteral("-out"), certPath, QStringLiteral("-days"), QStringLiteral("825"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        std::fputs(openssl.readAll().constData(), stderr);
        return false;
    }
    // Narrows the private key to its owner once openssl has written it.
    QFile::setPermissions(keyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// The certificate and key kept in the state folder, made on first start.
bool loadIdentity(const QString &stateDir, QSslCertificate *certificate, QSslKey *key)
{
    const QString certPath = stateDir + QStringLiteral("/api.crt");
    const QString keyPath = stateDir + QStringLiteral("/api.key");
    // The first pass tries the stored pair and, if it can't be used, makes a new one; the second
    // pass loads what was made. For example, a certificate made 826 days ago is past its 825 days,
    // so pass 0 replaces it and pass 1 returns true. If the new pair can't be loaded either, the
    // loop ends and the result is false.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certPath);
        QFile keyFile(keyPath);
        // Covers a missing or unreadable certificate or key file; either one leads to a new pair,
        // not to an error.
        if (!certificates.isEmpty() && keyFile.open(QIODevice::ReadOnly)) {
            *certificate = certificates.first();
            *key = QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
            // Content that can't be parsed gives a null key, so damaged files are replaced just
            // like expired ones.
            if (!certificate->isNull() && !key->isNull() && certificate->expiryDate() > QDateTime::currentDateTime())
                return true;
        }
        // The attempt test comes first, so openssl runs at most once per start.
        if (attempt == 0 && !makeCertificate(certPath, keyPath))
            return false;
    }
    return false;
}

// The clip every sample media address serves, kept in the state folder: a test pattern with
// a tone, made with ffmpeg in the background on the first start (media are filler bytes
// until it is there, and for good when ffmpeg is missing). ready gets its path.
void makeSampleClip(const QString &stateDir, const std::function<void(const QString &)> &ready)
{
    const QString path = stateDir + QStringLiteral("/sample-clip.mkv");
    // size() is 0 for a file that doesn't exist, so this one test turns away both a missing and an
    // empty clip. With a stored clip, ready runs right here, before the function returns.
    if (QFileInfo(path).size() > 0) {
        ready(path);
        return;
    }
    // ffmpeg writes under another name, so a run cut short never leaves half a clip that would
    // pass the size test on the next start. The name still ends in .mkv because ffmpeg picks the
    // container from the extension.
    const QString partial = path + QStringLiteral(".part.mkv");
    // Owned by the application object because the process has to outlive this function; the
    // handlers below delete it sooner, through deleteLater.
    auto *ffmpeg = new QProcess(QCoreApplication::instance());
    ffmpeg->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(
        ffmpeg, &QProcess::finished, ffmpeg, [ffmpeg, path, partial, ready](int code, QProcess::ExitStatus status) {
            ffmpeg->deleteLater();
            // QFile::rename doesn't overwrite, so an empty clip left at the final path would make
            // it fail.
            QFile::remove(path);
            // The rename is tried only after a normal exit with code 0, so the final path never
            // receives the output of a failed run.
            if (status != QProcess::NormalExit || code != 0 || !QFile::rename(partial, path)) {
                std::fprintf(stderr,
                             "velmora-sample-service: no sample clip (is ffmpeg installed?); media are filler bytes\n");
                QFile::remove(partial);
                return;
            }
            ready(path);
        });
    // finished is not emitted when the program can't be started, so that case needs its own
    // message and cleanup. Other errors, such as a crash, are left to the finished handler, which
    // keeps the message from appearing twice.
    QObject::connect(ffmpeg, &QProcess::errorOccurred, ffmpeg, [ffmpeg](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            std::fprintf(stderr,
                         "velmora-sample-service: no sample clip (is ffmpeg installed?); media are filler bytes\n");
            ffmpeg->deleteLater();
        }
    });
    // -y lets ffmpeg overwrite a partial file left by an earlier run. The two lavfi inputs are
    // generated, so no source media are needed: 20 seconds at 25 frames a second make 500 frames,
    // with a tone of the same length.
    ffmpeg->start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"),
                                             QStringLiteral("error"),
                                             QStringLiteral("-y"),
                                             QStringLiteral("-f"),
                                             QStringLiteral("lavfi"),
                                             QStringLiteral("-i"),
                                             QStringLiteral("testsrc=size=640x360:rate=25:duration=20"),
                                             QStringLiteral("-f"),
                                             QStringLiteral("lavfi"),
                                             QStringLiteral("-i"),
                                             QStringLiteral("sine=frequency=440:sample_rate=48000:duration=20"),
                                             QStringLiteral("-c:v"),
                                             QStringLiteral("libx264"),
                                             QStringLiteral("-preset"),
                                             QStringLiteral("ultrafast"),
                                             QStringLiteral("-pix_fmt"),
                                             QStringLiteral("yuv420p"),
                                             QStringLiteral("-c:a"),
                                             QStringLiteral("aac"),
                                             QStringLiteral("-b:a"),
                                             QStringLiteral("32k"),
                                             partial});
}

// Puts the value in single quotes, in which a shell expands nothing. A quote inside the value
// closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'. The name is
// written as it is, so it must be a valid shell variable name.
QString shellLine(const char *name, const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QString::fromLatin1(name) + QStringLiteral("='") + quoted + QStringLiteral("'\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Set before the state folder is looked up, because Qt builds the AppLocalDataLocation path
    // from the application name.
    QCoreApplication::setApplicationName(QStringLiteral("velmora-sample-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sample service for the Velmora client"));
    parser.addHelpOption();
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"), QStringLiteral("Write the client settings to <file>."), QStringLiteral("file"));
    const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("State folder (certificate)."),
                                         QStringLiteral("dir"));
    const QCommandLineOption apiPortOption(QStringLiteral("api-port"), QStringLiteral("API port (0: any)."),
                                           QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption listPortOption(QStringLiteral("list-port"), QStringLiteral("Server-list port (0: any)."),
                                            QStringLiteral("port"), QStringLiteral("0"));
    parser.addOptions({settingsOption, stateOption, apiPortOption, listPortOption});
    // Ends the program itself on --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);

    QString stateDir = parser.value(stateOption);
    if (stateDir.isEmpty())
        stateDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!QDir().mkpath(stateDir)) {
        std::fprintf(stderr, "velmora-sample-service: cannot make the state folder %s\n", qPrintable(stateDir));
        return 1;
    }
    // The folder holds the private key, so only its owner may list or enter it.
    QFile::setPermissions(stateDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QSslCertificate certificate;
    QSslKey key;
    if (!loadIdentity(stateDir, &certificate, &key)) {
        std::fprintf(stderr, "velmora-sample-service: cannot make the certificate (is openssl installed?)\n");
        return 1;
    }

    FakeService api(FakeService::Mode::Https);
    api.setPrefix(QStringLiteral("/api"));
    api.setIdentity(certificate, key);
    // Pictures and media come from a plain storage host, as a real file host's would.
    FakeService storage(FakeService::Mode::Http);
    // Installed once without a clip so that media addresses answer from the start, then again with
    // the clip's path when makeSampleClip calls back. That is at once for a stored clip, or later
    // from the event loop, so storage has to live as long as the loop runs; the callback holds a
    // reference to it.
    installSampleStorage(storage);
    makeSampleClip(stateDir, [&storage](const QString &clip) { installSampleStorage(storage, clip); });
    // Has to be listening before the API endpoints are installed, since they are given its origin.
    if (!storage.start()) {
        std::fprintf(stderr, "velmora-sample-service: cannot listen on 127.0.0.1\n");
        return 1;
    }
    const QStringList missing = installSampleEndpoints(api, storage.origin());
    // A missing fixture is reported but doesn't stop the service; the other endpoints still work.
    for (const QString &name : missing)
        std::fprintf(stderr, "velmora-sample-service: fixture %s is missing; its endpoint is left out\n",
                     qPrintable(name));

    FakeService list(FakeService::Mode::Http);
    SampleQrSocket socket; // the QR sign-in's Socket.IO peer
    // The defaults of 0 let the system choose free ports, so the real addresses are known only
    // after this step. That is why the list text and the settings are built below it.
    if (!api.start(quint16(parser.value(apiPortOption).toUInt()))
        || !list.start(quint16(parser.value(listPortOption).toUInt())) || !socket.start()) {
        std::fprintf(stderr, "velmora-sample-service: cannot listen on 127.0.0.1\n");
        return 1;
    }

    // Drawn anew on each start, so settings from an earlier run can't decrypt this run's list; the
    // client needs the lines printed below.
    const QByteArray listKey = randomAlnum(32);
    const QByteArray listIv = randomAlnum(16);
    const QString plain = api.origin() + QLatin1Char(';') + api.pin() + QStringLiteral(";ws://127.0.0.1:")
                          + QString::number(socket.port()) + QLatin1Char('/');
    const QByteArray encrypted = encryptServerList(plain, listKey, listIv).toLatin1();
    const QString listId = QStringLiteral("sample");
    list.on("GET", QStringLiteral("/list"), FakeAnswer::text(200, encrypted));
    // Answers with the same text as /list, but only if the query has both export=download and
    // id=sample; anything else gets a 404. The handler keeps its own copies of the text and the
    // id.
    list.on("GET", QStringLiteral("/list/uc"), FakeHandler([encrypted, listId](const FakeRequest &request) {
                if (request.queryValue(QStringLiteral("export")) != QStringLiteral("download")
                    || request.queryValue(QStringLiteral("id")) != listId)
                    return FakeAnswer::text(404, "no such file");
                return FakeAnswer::text(200, encrypted);
            }));

    // The output is meant to be read by a shell, so the sign-in hint starts with # and is skipped
    // as a comment.
    const QString settings = shellLine("VELMORA_SERVER_LIST_URL", list.origin() + QStringLiteral("/list"))
                             + shellLine("VELMORA_SERVER_LIST_ID", listId)
                             + shellLine("VELMORA_SERVER_LIST_KEY", QString::fromLatin1(listKey))
                             + shellLine("VELMORA_SERVER_LIST_IV", QString::fromLatin1(listIv))
                             + QStringLiteral("# sign in as %1 with the password %2\n")
                                   .arg(QLatin1String(sampleUsername), QLatin1String(samplePassword));
    if (parser.isSet(settingsOption)) {
        // Written whole or not at all: the starter waits for a non-empty file.
        QSaveFile file(parser.value(settingsOption));
        // QSaveFile writes to a temporary file, and commit() puts it in place of the target. If a
        // step before that fails, commit() is not reached and a file already there stays as it
        // was.
        if (!file.open(QIODevice::WriteOnly) || file.write(settings.toUtf8()) < 0 || !file.commit()) {
            std::fprintf(stderr, "velmora-sample-service: cannot write %s\n", qPrintable(parser.value(settingsOption)));
            return 1;
        }
    }
    std::fputs(settings.toUtf8().constData(), stdout);
    // Output to a pipe or file is held in a buffer, and this process goes on running, so without
    // the flush a reader could wait for these lines until it ends.
    std::fflush(stdout);

    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    QTimer stopPoll;
    // Turns the flag into a normal end of the event loop, so exec() returns and the servers above
    // are destroyed in order.
    QObject::connect(&stopPoll, &QTimer::timeout, &app, [] {
        if (stopRequested)
            QCoreApplication::quit();
    });
    // A stop request is noticed within about 100 milliseconds.
    stopPoll.start(100);
    return app.exec();
}
