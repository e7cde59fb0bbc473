#pragma once
#include "data/local/database/model/watch_data.h"

#include <QCoroTask>
#include <QList>
#include <optional>

class DbWorker;

// Resume positions (table WatchData). Every operation runs on the database worker in the
// order called; a failure is thrown from the task as DbError. Writes give the number of rows
// changed, inserts the row's key.
class WatchDao
{
public:
    explicit WatchDao(DbWorker &worker) : m_worker(worker) { }

    // Rows not yet sent to the service, in table order.
    QCoro::Task<QList<WatchData>> getUnsavedRemotelyData();
    // The newest row of that title, season and episode (latest updatedAt, then largest pk).
    QCoro::Task<std::optional<WatchData>> getData(qint64 id, int season, int episode);
    // The newest row of the title whose position is above 0.
    QCoro::Task<std::optional<WatchData>> getLatestById(qint64 id);
    // Inserts the row (a row without pk gets a new key); a row with the same pk is replaced.
    QCoro::Task<qint64> saveOrUpdate(WatchData row);
    // Saves a position in one transaction: over the newest row of its title, season and
    // episode (the other rows of it removed), else as a new row. Gives the row's key.
    QCoro::Task<qint64> savePosition(WatchData row);
    // Writes every column over the row with row.pk; nothing matches a row without pk.
    QCoro::Task<int> update(WatchData row);
    // Marks the row with pk as sent, but only while it still carries updatedAt: a position
    // saved again meanwhile stays unsent. Gives 1 when marked, else 0.
    QCoro::Task<int> markSavedRemotely(qint64 pk, qint64 updatedAt);
    QCoro::Task<int> deleteDuplicatesExcept(qint64 id, int season, int episode, qint64 pk);
    QCoro::Task<int> deleteWithId(qint64 id);
    QCoro::Task<int> deleteAll();

private:
    DbWorker &m_worker;
};
