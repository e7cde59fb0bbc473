// Every whole-file writer on a disk that takes no more bytes. Each call runs in a child
// process with a file-size limit (SIGXFSZ ignored, so a write past it fails with EFBIG), which
// fails a write the way a full disk does: at 0 as when it is full to the last block, at 512
// bytes as when a few blocks are left (the lock file of the preferences takes them, and the
// file is written in part). The call reports the failure and the file already there stays as
// it was, byte for byte. Without the limit the same call writes its new content.
#include "data/local/download_queue_file.h"
#include "data/local/shared_preference_helper.h"
#include "screen/post_details/poster_saver.h"
#include "support/fake_secret_store.h"
#include "support/fake_service.h"
#include "utils/deep_link_handler.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace {

constexpr int kReportedSuccess = 0;
constexpr int kReportedFailure = 3;
constexpr int kSetUpFailed = 4;

QList<DownloadTask> tasks(const QString &name)
{
    QList<DownloadTask> list;
    for (int i = 1; i <= 3; ++i) {
        DownloadTask::Fields fields;
        fields.id = QString::number(i);
        fields.url = QStringLiteral("http://h/%1-%2.mkv").arg(name).arg(i);
        fields.title = name;
        fields.filePath = QStringLiteral("/downloads/%1-%2.mkv").arg(name).arg(i);
        fields.status = DownloadTaskStatus::paused;
        fields.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000LL + i, Qt::UTC);
        list.append(DownloadTask(fields));
    }
    return list;
}

// Where each writer's file lives inside folder (the child's HOME for the desktop entry).
QString fileOf(const QString &writer, const QString &folder)
{
    if (writer == QLatin1String("queue"))
        return folder + QStringLiteral("/download_queue.json");
    if (writer == QLatin1String("preferences"))
        return folder + QStringLiteral("/preferences.ini");
    if (writer == QLatin1String("poster"))
        return folder + QStringLiteral("/poster.jpg");
    return folder + QStringLiteral("/.local/share/applications/") + DeepLinkHandler::desktopFileName();
}

// The writer's own call; true when it reports success.
bool runWriter(const QString &writer, const QString &folder)
{
    const QString path = fileOf(writer, folder);
    if (writer == QLatin1String("queue"))
        return DownloadQueueFile(path).save(tasks(QStringLiteral("new")));
    if (writer == QLatin1String("preferences")) {
        SharedPreferenceHelper prefs(std::make_shared<FakeSecretStore>(), path);
        return prefs.setUrlData(QStringLiteral("new-url"));
    }
    if (writer == QLatin1String("poster")) {
        auto storage = FakeService::plain();
        storage->on("GET", QStringLiteral("/img/p.jpg"),
                    FakeAnswer::bytes(200, "NEW-POSTER" + QByteArray(10 * 1024, 'p'), "image/jpeg"));
        QNetworkAccessManager manager;
        return QCoro::waitFor(PosterSave::save(&manager, storage->origin() + QStringLiteral("/img/p.jpg"), path));
    }
    DeepLinkHandler handler{DeepLinkHandler::RefreshUserData{}};
    return QCoro::waitFor(handler.registerScheme());
}

// --child <writer> <folder> <limit in bytes, or "none">
int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString writer = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    if (qstrcmp(argv[4], "none") != 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
            return kSetUpFailed;
        limit.rlim_cur = rlim_t(QByteArray(argv[4]).toULongLong());
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return kSetUpFailed;
    }
    return runWriter(writer, folder) ? kReportedSuccess : kReportedFailure;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestCheckedSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writers_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<qint64>("limit"); // -1: none
        // What the new file holds when the write lands.
        QTest::addColumn<QByteArrayList>("written");

        const QByteArray queue = DownloadQueueFile::encode(tasks(QStringLiteral("old")));
        // Longer than 512 bytes, as each file below is but the desktop entry.
        const QByteArray preferences =
            "[General]\ndownloadDirectory=/" + QByteArray(600, 'd') + "\nurlData=old-url\nvideoSpeed=2\n";
        const QByteArray poster = "OLD-POSTER" + QByteArray(10 * 1024, 'o');
        const QByteArray entry = "[Desktop Entry]\nName=Old\n";
        const struct
        {
            const char *name;
            QString writer;
            QByteArray old;
            QByteArrayList written;
            bool partly; // its new content passes 512 bytes
        } writers[] = {
            {"queue", QStringLiteral("queue"), queue, {"http://h/new-1.mkv", "http://h/new-3.mkv"}, true},
            {"preferences",
             QStringLiteral("preferences"),
             preferences,
             {"urlData=new-url", "videoSpeed=2", "downloadDirectory=/" + QByteArray(600, 'd')},
             true},
            {"poster", QStringLiteral("poster"), poster, {"NEW-POSTER" + QByteArray(10 * 1024, 'p')}, true},
            {"desktop entry", QStringLiteral("desktop"), entry, {"MimeType=x-scheme-handler/velmora;"}, false},
        };
        for (const auto &w : writers) {
            QTest::addRow("%s, full disk", w.name) << w.writer << w.old << qint64(0) << w.written;
            if (w.partly)
                QTest::addRow("%s, 512 bytes left", w.name) << w.writer << w.old << qint64(512) << w.written;
            QTest::addRow("%s, room", w.name) << w.writer << w.old << qint64(-1) << w.written;
        }
    }
    void writers()
    {
        QFETCH(QString, writer);
        QFETCH(QByteArray, old);
        QFETCH(qint64, limit);
        const bool limited = limit >= 0;
        QFETCH(QByteArrayList, written);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = fileOf(writer, dir.path());
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        // The desktop tools run as stubs from a folder of their own.
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        for (const QString &tool : {QStringLiteral("update-desktop-database"), QStringLiteral("xdg-mime")}) {
            QFile stub(bin + QLatin1Char('/') + tool);
            QVERIFY(stub.open(QIODevice::WriteOnly));
            stub.write("#!/bin/sh\nexit 0\n");
            stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), writer, dir.path(), limited ? QString::number(limit) : QStringLiteral("none")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), limited ? kReportedFailure : kReportedSuccess);

        const QByteArray now = bytesOf(path);
        if (limited) {
            QCOMPARE(now, old);
        } else {
            for (const QByteArray &part : written)
                QVERIFY2(now.contains(part), now.constData());
        }
    }
};

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestCheckedSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_checked_save.moc"
