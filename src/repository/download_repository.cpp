#include "repository/download_repository.h"

#include "data/local/shared_preference_helper.h"

// Only the shape so far: nothing is fetched or stored yet.
struct DownloadRepository::Private
{
    SharedPreferenceHelper *preferences = nullptr;
    QList<DownloadTask> tasks;
    bool initialized = false;
};

DownloadRepository::DownloadRepository(SharedPreferenceHelper *preferences, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->preferences = preferences;
}

DownloadRepository::~DownloadRepository() = default;

QCoro::Task<DataState<NoData>> DownloadRepository::init()
{
    d->initialized = true;
    co_return DataSuccess<NoData>();
}

bool DownloadRepository::isInitialized() const { return d->initialized; }
QList<DownloadTask> DownloadRepository::tasks() const { return d->tasks; }

QCoro::Task<DataState<DownloadTask>> DownloadRepository::enqueue(QString, QString, qint64, QString, QString, QString)
{
    co_return DataError<DownloadTask>(QStringLiteral("downloads are not available yet"));
}

QCoro::Task<> DownloadRepository::pause(QString) { co_return; }
QCoro::Task<> DownloadRepository::resume(QString) { co_return; }
QCoro::Task<> DownloadRepository::deleteTask(QString) { co_return; }
QCoro::Task<> DownloadRepository::deleteMany(QStringList) { co_return; }
QCoro::Task<DataState<NoData>> DownloadRepository::revealInFileManager(QString) { co_return DataSuccess<NoData>(); }
QCoro::Task<DataState<NoData>> DownloadRepository::setMaxConcurrentDownloads(int) { co_return DataSuccess<NoData>(); }
int DownloadRepository::maxConcurrentDownloads() const { return 2; }
QCoro::Task<DataState<QString>> DownloadRepository::getDownloadsDirectoryPath() { co_return DataSuccess<QString>(QString()); }
QCoro::Task<DataState<NoData>> DownloadRepository::setDownloadsDirectory(QString) { co_return DataSuccess<NoData>(); }
void DownloadRepository::setQueueFilePath(const QString &) {}
