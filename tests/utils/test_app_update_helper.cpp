// The update download against the fake service over HTTPS (a CA-signed certificate the
// test trusts, since the download client validates normally), and the hand-over to the
// desktop's opener through stub programs on PATH.
#include "support/fake_service.h"
#include "utils/app_update_helper.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <optional>
#include <sys/stat.h>

namespace {
using Reports = QList<std::pair<qint64, qint64>>;

// Lets a test call the download like an ordinary function. waitFor() runs the event loop until the
// coroutine ends, so the fake service and timers go on working meanwhile, and what the lambda
// captures by reference outlives its use.
UpdateDownloadResult download(QNetworkAccessManager &manager, const QString &url, const QString &folder,
                              Reports *reports = nullptr, CancelToken handle = {})
{
    // Filled inside the coroutine, which has finished by the time waitFor() returns, so reading it
    // below is valid.
    std::optional<UpdateDownloadResult> out;
    const UpdateProgressCallback report = [reports](qint64 received, qint64 total) {
        if (reports)
            reports->append({received, total});
    };
    QCoro::waitFor([&]() -> QCoro::Task<> {
        out = co_await AppUpdateHelper::downloadUpdate(&manager, url, handle, report, folder);
    }());
    return *out;
}

void writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    // The file must be closed before it is run: this writes out the buffer, and Linux refuses to
    // execute a file that is still open for writing.
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}
} // namespace

// One HTTPS service and one network manager serve all tests. init() runs before each test and
// resets the recorded requests and the download folder, which is why tests can count requests from
// zero.
class TestAppUpdateHelper : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;
    QTemporaryDir m_dir;
    QString m_folder;
    QNetworkAccessManager m_manager;

    QString link(const QString &path) const { return m_service->origin() + path; }

private Q_SLOTS:
    void initTestCase()
    {
        // The service presents a chain that validates once its CA is trusted.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // defaultConfiguration() returns a copy, so the added CA has no effect until the copy is
        // set as the default again. This must happen before the first request is made.
        tls.addCaCertificate(FakeService::testCertificate(QStringLiteral("ca")));
        QSslConfiguration::setDefaultConfiguration(tls);
        m_service = std::make_unique<FakeService>(FakeService::Mode::Https);
        m_service->setIdentity(FakeService::testCertificate(QStringLiteral("signed")),
                               FakeService::testKey(QStringLiteral("signed")));
        QVERIFY(m_service->start());
    }
    void init()
    {
        m_service->clearRecord();
        m_folder = m_dir.filePath(QStringLiteral("cache/velmora_updates"));
        // This removes the link itself and not what it points to. It has to come before the
        // cleanup, which refuses a link, and matters when the test that made the link failed
        // before removing it.
        QFile::remove(m_folder); // a link a test left
        QVERIFY(AppUpdateHelper::cleanupLeftoverUpdates(m_folder));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        // The default name is expected wherever the address has no usable last segment.
        const QString fallback = AppUpdateHelper::defaultFileName();
        QTest::newRow("no dot") << "https://h/files/download" << fallback;
        QTest::newRow("escaped blank") << "https://h/a/Velmora%20v2.AppImage"
                                       << "Velmora v2.AppImage";
        // Only the path counts, so the slash and the dot in the query must not be taken for a file
        // name.
        QTest::newRow("query ignored") << "https://h/a/v.AppImage?sig=1/2.x"
                                       << "v.AppImage";
        // Decodes to ../x.sh. A separator that appears after decoding rejects the whole name; the
        // part behind it, x.sh, is not used.
        QTest::newRow("encoded traversal") << "https://h/a/%2E%2E%2Fx.sh" << fallback;
        QTest::newRow("encoded slashes") << "https://h/.%2E%2F.%2E%2Fhome%2Fu%2F.bashrc" << fallback;
        QTest::newRow("backslash") << "https://h/a/..%5Cx.sh" << fallback;
        // Control characters are replaced by an underscore, one for one, and the rest of the name
        // is kept.
        QTest::newRow("nul") << "https://h/a/x%00.sh"
                             << "x_.sh";
        // A leading dot becomes an underscore, so the saved file is not hidden. In the next row
        // the only dot is the leading one, which does not count as an extension, so the default
        // name is used.
        QTest::newRow("hidden file") << "https://h/a/.x.AppImage"
                                     << "_x.AppImage";
        QTest::newRow("hidden file without an extension") << "https://h/a/.bashrc" << fallback;
        // %E2%80%AE is U+202E, which makes the text after it display backwards: gmIppA.exe would
        // look like exe.AppImg. It is replaced like a control character.
        QTest::newRow("right-to-left override") << "https://h/a/v%E2%80%AEgmIppA.exe"
                                                << "v_gmIppA.exe";
        QTest::newRow("control") << "https://h/a/v%01.AppImage"
                                 << "v_.AppImage";
        QTest::newRow("dot") << "https://h/a/%2E" << fallback;
        QTest::newRow("dot dot") << "https://h/a/.." << fallback;
        QTest::newRow("no segment") << "https://h/" << fallback;
        QTest::newRow("no path") << "https://h" << fallback;
        // 252 letters and .bin make 256 bytes, one more than the usual limit of 255 for a file
        // name.
        QTest::newRow("over 255 bytes") << "https://h/" + QString(252, QLatin1Char('a')) + ".bin" << fallback;
    }
    void fileNames()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(AppUpdateHelper::fileNameFromUrl(url), name);
    }

    void formatBytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("below a KiB") << qint64(1023) << "1023 B";
        QTest::newRow("one KiB") << qint64(1024) << "1.0 KB";
        QTest::newRow("one and a half KiB") << qint64(1536) << "1.5 KB";
        // The unit is chosen from the byte count before rounding: 1048575 is still below 1 MiB,
        // and 1023.999 KB rounds to 1024.0 KB.
        QTest::newRow("below a MiB") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("one MiB") << qint64(1048576) << "1.0 MB";
        QTest::newRow("below a GiB") << qint64(1073741823) << "1024.0 MB";
        // Gigabytes are shown with two decimals, the smaller units with one.
        QTest::newRow("one GiB") << qint64(1073741824) << "1.00 GB";
        QTest::newRow("large") << qint64(5) * 1073741824 + 536870912 << "5.50 GB";
    }
    void formatBytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(AppUpdateHelper::formatBytes(bytes), text);
    }

    void downloadableLinks_data()
    {
        QTest::addColumn<QString>("link");
        // An empty result means that the link is refused.
        QTest::addColumn<QString>("taken");
        QTest::newRow("https, trimmed") << "  https://h/v.AppImage \n"
                                        << "https://h/v.AppImage";
        // The scheme is compared without regard to case, but the link is returned as it was
        // written.
        QTest::newRow("upper-case scheme") << "HTTPS://h/v"
                                           << "HTTPS://h/v";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("http") << "http://h/v.AppImage"
                              << "";
        QTest::newRow("file") << "file:///tmp/v.AppImage"
                              << "";
        QTest::newRow("no host") << "https:///v.AppImage"
                                 << "";
    }
    void downloadableLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, taken);
        QCOMPARE(AppUpdateHelper::downloadableLink(link), taken);
    }

    // One report per 256 KiB without a size (a chunked body), whatever the chunking; then the
    // final one.
    void progressWithoutASize()
    {
        const QByteArray body(1024 * 1024, 'x');
        FakeAnswer answer = FakeAnswer::bytes(200, body, "application/octet-stream");
        // A chunked answer names no length, so the total is unknown and is reported as 0 until the
        // body has ended.
        answer.chunked = true;
        m_service->on("GET", "/files/Velmora%202.AppImage", answer);
        Reports reports;
        // The blanks around the link must be trimmed by the download itself.
        const UpdateDownloadResult result =
            download(m_manager, "  " + link("/files/Velmora%202.AppImage") + " ", m_folder, &reports);
        QVERIFY2(result.ok(), qPrintable(result.message));
        // One report in each new 256 KiB step, then the final (size, size).
        const qint64 k = 256 * 1024;
        // 1 MiB is four steps of 256 KiB, and the final report makes five.
        QCOMPARE(reports.size(), 5);
        for (int i = 0; i < 4; ++i) {
            // A report comes with the piece that reaches a step, so the count may lie somewhat
            // past it: 300000 / 262144 is still 1. Only the step is compared, since the size of
            // the pieces is up to the network.
            QCOMPARE(reports[i].first / k, qint64(i + 1));
            QCOMPARE(reports[i].second, qint64(0));
        }
        QCOMPARE(reports.last(), (std::pair<qint64, qint64>{4 * k, 4 * k}));
        QCOMPARE(result.filePath, QDir(m_folder).filePath(QStringLiteral("Velmora 2.AppImage")));
        QFile file(result.filePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), body);

        struct stat st
        { };
        // lstat() does not follow a link, so this is the mode of the folder itself. Only its owner
        // may enter it or see what it holds.
        QCOMPARE(lstat(QFile::encodeName(m_folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));

        QCOMPARE(m_service->requests().size(), 1);
        const FakeRequest &request = m_service->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        // The app's own API headers must not go out with a download, whose link may lead to
        // another host.
        QVERIFY(!request.hasHeader("VELMORA-API-KEY"));
        QVERIFY(!request.hasHeader("VELMORA-DESKTOP"));
        // Without this header QNetworkAccessManager asks for compression and unpacks the body on
        // its own, and the bytes received would no longer match the announced length.
        QCOMPARE(request.header("Accept-Encoding").value_or(QByteArray()), QByteArray("identity"));
    }

    // With a size: the first piece reports, then at most one report per percent.
    void progressWithASize()
    {
        m_service->on("GET", "/v.AppImage", FakeAnswer::bytes(200, QByteArray(1000, 'y'), "application/octet-stream"));
        Reports reports;
        const UpdateDownloadResult result = download(m_manager, link("/v.AppImage"), m_folder, &reports);
        QVERIFY2(result.ok(), qPrintable(result.message));
        // At least the first piece and the final report; at most one for each of the 101 steps
        // from 0 to 100 and the final one.
        QVERIFY(reports.size() >= 2 && reports.size() <= 102);
        QCOMPARE(reports.last(), (std::pair<qint64, qint64>{1000, 1000}));
        QSet<int> steps;
        // The final report is left out because it may repeat a step: a body that arrives in one
        // piece has already reported 1000 of 1000.
        for (qsizetype i = 0; i + 1 < reports.size(); ++i) {
            QCOMPARE(reports[i].second, qint64(1000));
            QVERIFY(!steps.contains(AppUpdateHelper::progressStep(reports[i].first, 1000)));
            steps.insert(AppUpdateHelper::progressStep(reports[i].first, 1000));
        }
        QCOMPARE(QFileInfo(result.filePath).size(), qint64(1000));
    }

    void earlierFilesAreGoneBeforeANewDownload()
    {
        QVERIFY(QDir().mkpath(m_folder));
        QFile stale(QDir(m_folder).filePath(QStringLiteral("old.AppImage")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        m_service->on("GET", "/download", FakeAnswer::bytes(200, "new", "application/octet-stream"));
        const UpdateDownloadResult result = download(m_manager, link("/download"), m_folder);
        QVERIFY(result.ok());
        // The route has no extension, so the file gets the default name. Comparing the whole
        // listing shows both that the old file is gone and that nothing else was left behind.
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{AppUpdateHelper::defaultFileName()});
    }

    void failures_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<FakeAnswer>("answer");
        // The HTTP errors leave this empty because the wording is the network client's; for the
        // empty bodies the helper's own text is compared exactly.
        QTest::addColumn<QString>("message"); // "" : the client's own, non-blank description
        QTest::newRow("404") << "/gone.AppImage" << FakeAnswer::text(404, "not here") << "";
        QTest::newRow("503") << "/busy.AppImage" << FakeAnswer::text(503, "busy") << "";
        // A success without a byte is no program to open: neither a 204 nor an empty 200.
        FakeAnswer noContent = FakeAnswer::empty(204);
        noContent.noLength = true; // a 204 carries no length
        QTest::newRow("204") << "/empty.AppImage" << noContent << AppUpdateHelper::failedText();
        QTest::newRow("204 with a zero length")
            << "/empty.AppImage" << FakeAnswer::empty(204) << AppUpdateHelper::failedText();
        QTest::newRow("200, zero length") << "/empty.AppImage" << FakeAnswer::bytes(200, "", "application/octet-stream")
                                          << AppUpdateHelper::failedText();
        FakeAnswer emptyChunked = FakeAnswer::bytes(200, "", "application/octet-stream");
        emptyChunked.chunked = true;
        QTest::newRow("200, empty chunked") << "/empty.AppImage" << emptyChunked << AppUpdateHelper::failedText();
    }
    void failures()
    {
        QFETCH(QString, route);
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, message);
        m_service->on("GET", route, answer);
        const UpdateDownloadResult result = download(m_manager, link(route), m_folder);
        QCOMPARE(result.outcome, UpdateDownloadResult::Failed);
        QVERIFY(result.filePath.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(!result.message.trimmed().isEmpty());
            // The client's description must reach the caller and not be replaced by the general
            // text.
            QVERIFY(result.message != AppUpdateHelper::failedText());
        } else {
            QCOMPARE(result.message, message);
        }
        // One request only: a failed download is not tried again.
        QCOMPARE(m_service->requests().size(), 1);
    }

    // Only a length or a final chunk shows the body whole: one that ends with the connection's
    // close may have been cut there, so it is never taken to be opened.
    void bodyEndingWithTheCloseFails_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("1 MiB") << 1024 * 1024;
        // Even an empty body fails as a lost connection here, since nothing tells a finished empty
        // body from one cut before its first byte.
        QTest::newRow("empty") << 0;
    }
    void bodyEndingWithTheCloseFails()
    {
        QFETCH(int, size);
        FakeAnswer answer = FakeAnswer::bytes(200, QByteArray(size, 'c'), "application/octet-stream");
        answer.noLength = true;
        m_service->on("GET", "/close.AppImage", answer);
        Reports reports;
        const UpdateDownloadResult result = download(m_manager, link("/close.AppImage"), m_folder, &reports);
        QCOMPARE(result.outcome, UpdateDownloadResult::Failed);
        // The text says that the connection to the server was cut.
        QCOMPARE(result.message, QStringLiteral("اتصال با سرور قطع شد"));
        QVERIFY(result.filePath.isEmpty());
        for (const auto &[received, total] : std::as_const(reports))
            QCOMPARE(total, qint64(0)); // never reported whole
        QCOMPARE(m_service->requests().size(), 1);
    }

    // A body that cannot fit or runs past what it announced is cut off, with the reason.
    void oversizedBodiesAreCut_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<qint64>("mostKept");
        // Sends 64 KiB but names 2 << 30 = 2147483648 bytes. The most that may be kept is 0, so
        // the header alone must be enough to refuse it. The reason says that the file is larger
        // than allowed.
        FakeAnswer huge = FakeAnswer::bytes(200, QByteArray(64 * 1024, 'h'), "application/octet-stream");
        huge.noLength = true;
        huge.withHeader("Content-Length", QByteArray::number(qint64(2) << 30));
        QTest::newRow("announces 2 GiB") << huge << "حجم فایل بیش از حد مجاز است" << qint64(0);
        // Chunked, so the body is not held to the length it names.
        FakeAnswer longer = FakeAnswer::bytes(200, QByteArray(300 * 1024, 'l'), "application/octet-stream");
        longer.chunked = true;
        longer.withHeader("Content-Length", "1000");
        // 300 KiB arrive where 1000 bytes were named, and no more than those 1000 may be stored or
        // reported. The reason says that more was received than announced.
        QTest::newRow("sends more than announced")
            << longer << "حجم دریافتی بیش از حجم اعلام‌شده است" << qint64(1000);
    }
    void oversizedBodiesAreCut()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, reason);
        QFETCH(qint64, mostKept);
        m_service->on("GET", "/big.AppImage", answer);
        Reports reports;
        const UpdateDownloadResult result = download(m_manager, link("/big.AppImage"), m_folder, &reports);
        QCOMPARE(result.outcome, UpdateDownloadResult::Failed);
        QCOMPARE(result.message, AppUpdateHelper::failedText() + " (" + reason + ")");
        // A file that was never made or has been removed has size 0 here and passes as well.
        QCOMPARE_LE(QFileInfo(QDir(m_folder).filePath(QStringLiteral("big.AppImage"))).size(), mostKept);
        for (const auto &[received, total] : std::as_const(reports))
            QCOMPARE_LE(received, mostKept);
    }

    void redirectsNeverDowngrade()
    {
        // A second service on plain HTTP. Its own record shows whether the redirect was followed,
        // which the failed result alone would not.
        std::unique_ptr<FakeService> plain = FakeService::plain();
        plain->on("GET", "/v.AppImage", FakeAnswer::bytes(200, "evil", "application/octet-stream"));
        // Leads from HTTPS to HTTP and must end the download before the second service is
        // contacted.
        m_service->on("GET", "/moved", FakeAnswer::redirect(302, (plain->origin() + "/v.AppImage").toUtf8()));
        m_service->on("GET", "/moved-safely",
                      FakeAnswer::redirect(302, (m_service->origin() + "/final.AppImage").toUtf8()));
        m_service->on("GET", "/final.AppImage", FakeAnswer::bytes(200, "good", "application/octet-stream"));

        const UpdateDownloadResult downgraded = download(m_manager, link("/moved"), m_folder);
        QCOMPARE(downgraded.outcome, UpdateDownloadResult::Failed);
        QVERIFY(plain->requests().isEmpty());

        const UpdateDownloadResult followed = download(m_manager, link("/moved-safely"), m_folder);
        QVERIFY2(followed.ok(), qPrintable(followed.message));
        // The path is taken from the result, so the test does not depend on whether the first or
        // the final address names the file.
        QFile file(followed.filePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("good"));
    }

    void invalidLinksMakeNoRequest_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("blank") << "   ";
        QTest::newRow("http") << "http://127.0.0.1:1/v.AppImage";
    }
    void invalidLinksMakeNoRequest()
    {
        QFETCH(QString, url);
        const UpdateDownloadResult result = download(m_manager, url, m_folder);
        QCOMPARE(result.outcome, UpdateDownloadResult::Failed);
        QCOMPARE(result.message, AppUpdateHelper::invalidLinkText());
        // A folder here would mean that the link was judged only after the folder had been made.
        QVERIFY(!QFileInfo::exists(m_folder));
    }

    void cancellationEndsTheDownload()
    {
        // The service never answers this route, so nothing but the cancellation can end the
        // download.
        m_service->on("GET", "/slow.AppImage", FakeAnswer::noAnswer());
        CancelToken handle;
        // The lambda holds its own copy of the token, and the test relies on copies sharing their
        // state. It is mutable because captured copies are otherwise const. The timer fires inside
        // download(), while the event loop is running.
        QTimer::singleShot(100, [handle]() mutable { handle.cancel(); });
        const UpdateDownloadResult result = download(m_manager, link("/slow.AppImage"), m_folder, nullptr, handle);
        QCOMPARE(result.outcome, UpdateDownloadResult::Cancelled);
    }

    // A symlink or a folder of another user at the folder's place is never entered or emptied.
    void foreignFolderIsNeverEntered()
    {
        const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QFile keep(elsewhere + QStringLiteral("/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        // The parent folder may not exist yet, and a link cannot be made without it.
        QVERIFY(QDir().mkpath(QFileInfo(m_folder).absolutePath()));
        QVERIFY(QFile::link(elsewhere, m_folder));
        // The route would succeed, so the failure below can only come from the folder.
        m_service->on("GET", "/v.AppImage", FakeAnswer::bytes(200, "x", "application/octet-stream"));

        const UpdateDownloadResult result = download(m_manager, link("/v.AppImage"), m_folder);
        QCOMPARE(result.outcome, UpdateDownloadResult::Failed);
        QCOMPARE(result.message, AppUpdateHelper::failedText());
        // The folder is checked before the network is used.
        QVERIFY(m_service->requests().isEmpty());
        QVERIFY(!AppUpdateHelper::cleanupLeftoverUpdates(m_folder));
        // The file behind the link must survive both the download attempt and the cleanup.
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
        QFile::remove(m_folder);
    }

    void openingTheInstaller()
    {
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString record = m_dir.filePath(QStringLiteral("xdg-open.args"));
        // The stub records how many arguments it got, then the first one. The shebang gives the
        // shell's full path and printf is built into common shells, so the script runs even with
        // the narrowed PATH.
        writeScript(bin + QStringLiteral("/xdg-open"), "printf '%s\\n' \"$#\" \"$1\" > '" + record.toUtf8() + "'\n");
        const QByteArray oldPath = qgetenv("PATH");
        // PATH is replaced, not extended, so the real opener of the desktop cannot be found and
        // started.
        qputenv("PATH", bin.toUtf8());
        // Restores PATH even when a failed check leaves the test early.
        auto restore = qScopeGuard([&] { qputenv("PATH", oldPath); });

        QVERIFY(QDir().mkpath(m_folder));
        const QString installer = QDir(m_folder).filePath(QStringLiteral("v.AppImage"));
        QFile file(installer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Leaves out the execute permission, so finding it set further down shows that the helper
        // added it.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

        QList<int> exits;
        // Stands in for the real exit, which would end the test program; the codes it gets are
        // counted.
        const auto exitRecorder = [&exits](int code) { exits << code; };
        // An empty string means success; on failure the returned text is the message.
        QCOMPARE(AppUpdateHelper::openInstallerAndExit(installer, exitRecorder), QString());
        QCOMPARE(exits, QList<int>{0});
        QVERIFY(QFile::permissions(installer) & QFile::ExeOwner);
        // The opener runs as a process of its own and may still be writing when the call returns,
        // so the record is polled.
        QTRY_VERIFY(QFileInfo(record).size() > 0);
        QFile args(record);
        QVERIFY(args.open(QIODevice::ReadOnly));
        // A count of 1 shows that the path arrived as a single argument.
        QCOMPARE(QString::fromUtf8(args.readAll()),
                 QStringLiteral("1\n") + QFileInfo(installer).absoluteFilePath() + "\n");

        // Gone before it could be opened: nothing exits.
        exits.clear();
        QVERIFY(QFile::remove(installer));
        QCOMPARE(AppUpdateHelper::openInstallerAndExit(installer, exitRecorder),
                 AppUpdateHelper::missingInstallerText());

        // No opener on PATH: the failure's own text, and nothing exits.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QFile::remove(bin + QStringLiteral("/xdg-open")));
        const QString failure = AppUpdateHelper::openInstallerAndExit(installer, exitRecorder);
        QVERIFY(!failure.trimmed().isEmpty());
        QVERIFY(failure != AppUpdateHelper::missingInstallerText());
        // The list was cleared before the missing-file case, so this covers both failed calls.
        QVERIFY(exits.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppUpdateHelper)
#include "test_app_update_helper.moc"
