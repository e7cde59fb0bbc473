#pragma once
#include <QCoroTask>
#include <QString>

#include <memory>

class DbWorker;
class WatchDao;
class WatchedEpisodeDao;
class WatchedMovieDao;
class WatchingEpisodeDao;

// The watch database: one SQLite file with the tables WatchData, WatchedEpisode, WatchedMovie
// and WatchingEpisode, schema version 1 (PRAGMA user_version).
//
// SQLite runs on one worker thread of its own; every call is a job on its queue, run in the
// order called. Errors: the builder's task and every DAO task throw DbError (db_error.h) and
// nothing else; the repositories catch it. Use it from the UI thread, and destroy it after the
// repositories that use its DAOs.
class VelmoraDB
{
public:
    static constexpr int version = 1;
    // The file name in the application-support folder.
    static QString fileName() { return QStringLiteral("velmora.db"); }

    class Builder
    {
    public:
        explicit Builder(QString name) : m_name(std::move(name)) { }
        // Opens the file, creating it and its folder when missing. A file that cannot be
        // opened, or whose version is not 0 (new) or 1, fails the task and is left untouched.
        QCoro::Task<std::unique_ptr<VelmoraDB>> build() const;

    private:
        QString m_name;
    };

    // name: an absolute path is taken as it is; any other is inside the application-support
    // folder (QStandardPaths::AppDataLocation).
    static Builder databaseBuilder(QString name) { return Builder(std::move(name)); }
    static QString resolvePath(const QString &name);

    // Runs the calls still queued, then closes the file.
    ~VelmoraDB();
    VelmoraDB(const VelmoraDB &) = delete;
    VelmoraDB &operator=(const VelmoraDB &) = delete;

    const QString &path() const { return m_path; }

    // Each made on first request and the same afterwards; they live as long as the database.
    WatchDao *watchDao();
    WatchedEpisodeDao *watchedEpisodeDao();
    WatchedMovieDao *watchedMovieDao();
    WatchingEpisodeDao *watchingEpisodeDao();

private:
    VelmoraDB(std::unique_ptr<DbWorker> worker, QString path);
    static QCoro::Task<std::unique_ptr<VelmoraDB>> open(QString path);

    std::unique_ptr<DbWorker> m_worker;
    QString m_path;
    std::unique_ptr<WatchDao> m_watchDao;
    std::unique_ptr<WatchedEpisodeDao> m_watchedEpisodeDao;
    std::unique_ptr<WatchedMovieDao> m_watchedMovieDao;
    std::unique_ptr<WatchingEpisodeDao> m_watchingEpisodeDao;
};
