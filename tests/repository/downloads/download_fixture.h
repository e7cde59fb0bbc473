/*
 * Builds a throwaway workspace for download tests and drives an engine inside it. Constructing the
 * fixture readies the preferences and points them at the download folder. make() then puts an
 * engine on those preferences, and started() also awaits its init. Calling either again replaces
 * the engine but keeps the files, much like a restart. The lookup, wait and enqueue helpers
 * dereference the engine, so one of the two must run first.
 */
#pragma once
// The download engine with its preferences, queue file and download folder in one
// temporary folder, plus helpers to seed a stored queue and wait for task states.
#include "data/local/download_queue_file.h"
#include "data/local/shared_preference_helper.h"
#include "repository/downloads/download_repository.h"
#include "repository/repository_fixture.h"
#include "support/fake_secret_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The same size and seed give the same bytes, so a test can rebuild expected content instead of
// keeping it.
inline QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

// An unreadable or missing file gives the same empty result as an empty one.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Lowercase hex, 64 characters. Failure gives an empty array, which differs from the digest of an
// empty file.
inline QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// The id is generated here, so a caller that needs it later must read it from the returned task.
inline DownloadTask storedTask(const QString &url, const QString &filePath, DownloadTaskStatus status,
                               qint64 received = 0, qint64 total = 0)
{
    return DownloadTask(DownloadTask::Fields{.id = DownloadTask::newId(),
                                             .url = url,
                                             .title = QStringLiteral("t"),
                                             .filePath = filePath,
                                             .status = status,
                                             .receivedBytes = received,
                                             .totalBytes = total,
                                             .createdAt = QDateTime::currentDateTime()});
}

struct DownloadFixture
{
    // Members are destroyed in reverse order: the engine goes before the preferences it holds by
    // raw pointer, and the folder is removed last.
    QTemporaryDir dir;
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
    std::unique_ptr<SharedPreferenceHelper> prefs;
    std::unique_ptr<DownloadRepository> engine;

    DownloadFixture()
    {
        prefs = std::make_unique<SharedPreferenceHelper>(secrets, dir.filePath(QStringLiteral("preferences.ini")));
        QCoro::waitFor(prefs->init());
        prefs->setDownloadDirectory(folder());
    }

    QString folder() const { return dir.filePath(QStringLiteral("downloads")); }
    QString inFolder(const QString &name) const { return QDir(folder()).filePath(name); }
    QString queuePath() const { return dir.filePath(QStringLiteral("support/download_queue.json")); }

    // A new engine on this fixture's files (the previous one, if any, is gone first).
    DownloadRepository &make()
    {
        // Assignment alone would construct the new engine while the old one was still alive,
        // leaving two on one queue file.
        engine.reset();
        engine = std::make_unique<DownloadRepository>(prefs.get());
        engine->setQueueFilePath(queuePath());
        engine->setDocumentsDirectory(dir.filePath(QStringLiteral("Documents")));
        return *engine;
    }
    DownloadRepository &started()
    {
        DownloadRepository &e = make();
        const auto ready = await(e.init());
        if (ready.isError())
            qFatal("init failed: %s", qPrintable(ready.message()));
        return e;
    }

    // QVERIFY returns from the enclosing function on failure, so this has to return void.
    void seed(const QList<DownloadTask> &tasks) { QVERIFY(DownloadQueueFile(queuePath()).save(tasks)); }
    QList<DownloadTask> stored() const { return DownloadQueueFile::decode(fileBytes(queuePath())); }

    // An unknown id gives a default task, so status() then reports the default task's status
    // rather than a failure.
    DownloadTask task(const QString &id) const
    {
        for (const DownloadTask &t : engine->tasks())
            if (t.id() == id)
                return t;
        return {};
    }
    DownloadTaskStatus status(const QString &id) const { return task(id).status(); }
    bool waitFor(const QString &id, DownloadTaskStatus wanted, int timeoutMs = 10000) const
    {
        // qWaitFor keeps the event loop running between checks, which lets transfers advance. It
        // gives false on timeout.
        return QTest::qWaitFor([&] { return status(id) == wanted; }, timeoutMs);
    }
    // A task that ended its run: completed, error or paused.
    bool waitSettled(const QString &id, int timeoutMs = 10000) const
    {
        return QTest::qWaitFor(
            [&] {
                const auto s = status(id);
                return s == DownloadTaskStatus::completed || s == DownloadTaskStatus::error
                       || s == DownloadTaskStatus::paused;
            },
            timeoutMs);
    }

    // A refused enqueue is logged and returns a default task, so the test continues and must check
    // what it got.
    DownloadTask enqueue(const QString &url, qint64 postId = 0, const QString &poster = {})
    {
        auto result = await(engine->enqueue(url, QStringLiteral("title"), postId, poster, QStringLiteral("1080p"),
                                            QStringLiteral("1 GB")));
        if (result.isError())
            qWarning("enqueue failed: %s", qPrintable(result.message()));
        return result.data().value_or(DownloadTask());
    }
};

inline QString statusName(DownloadTaskStatus s) { return downloadTaskStatusName(s); }
