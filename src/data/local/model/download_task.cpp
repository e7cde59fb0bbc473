/*
 * Implements the download record: its conversion to and from JSON, its unique ids and the figures
 * derived from its byte counts and speed. A change goes through copyWith, which leaves the
 * original untouched. Reading falls back to queued or the current time for an unusable status or
 * date, while toJson clamps dates so that what it writes can be read again. The speed is left out
 * of the JSON, so a loaded task has no time estimate until copyWith gives it one.
 */
#include "data/local/model/download_task.h"

#include "utils/copy_with.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>

using namespace JsonRules;

namespace {
// downloadTaskStatusFromName searches this list, so a status missing here would be read back as
// queued.
constexpr std::array<DownloadTaskStatus, 5> kStatuses{DownloadTaskStatus::queued, DownloadTaskStatus::active,
                                                      DownloadTaskStatus::paused, DownloadTaskStatus::completed,
                                                      DownloadTaskStatus::error};

std::string utf8(const QString &text) { return text.toStdString(); }

// The moment clamped to the years the file can hold (1 to 9999 in UTC): a date past them
// would be written as "" and read back as now.
QDateTime writable(const QDateTime &moment)
{
    // The bounds are in UTC because toJson writes UTC; a local time early on 1 January of year 1
    // can fall before the first one and is moved up to it.
    static const QDateTime first(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    static const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    return std::clamp(moment, first, last);
}

// Any ISO-8601 date-time, fractions of any length included, in local time and within the
// years the file holds; now when the value is no such text.
QDateTime createdAtOf(const Json &json)
{
    const Json *value = find(json, "createdAt");
    if (value && value->is_string()) {
        const QDateTime parsed = QDateTime::fromString(QString::fromStdString(value->get<std::string>()), Qt::ISODate);
        if (parsed.isValid())
            return writable(parsed).toLocalTime();
    }
    return QDateTime::currentDateTime();
}

DownloadTaskStatus statusOf(const Json &json)
{
    const Json *value = find(json, "status");
    // A missing or non-text status does not throw; the task simply counts as queued.
    if (!value || !value->is_string())
        return DownloadTaskStatus::queued;
    return downloadTaskStatusFromName(QString::fromStdString(value->get<std::string>()));
}
} // namespace

QString downloadTaskStatusName(DownloadTaskStatus status)
{
    switch (status) {
        case DownloadTaskStatus::queued:
            return QStringLiteral("queued");
        case DownloadTaskStatus::active:
            return QStringLiteral("active");
        case DownloadTaskStatus::paused:
            return QStringLiteral("paused");
        case DownloadTaskStatus::completed:
            return QStringLiteral("completed");
        case DownloadTaskStatus::error:
            return QStringLiteral("error");
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return QStringLiteral("queued");
}

DownloadTaskStatus downloadTaskStatusFromName(QStringView name)
{
    for (DownloadTaskStatus status : kStatuses) {
        if (name == downloadTaskStatusName(status))
            return status;
    }
    return DownloadTaskStatus::queued;
}

QString DownloadTask::newId()
{
    static std::atomic<qint64> last{0};
    const qint64 now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    qint64 previous = last.load();
    qint64 next = 0;
    do {
        // Taking at least previous + 1 keeps ids rising even when the clock stands still or steps
        // back: with last at 5000 and now at 4000, the id is 5001.
        next = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    // When another thread stored an id first, the failed exchange reloads previous and the loop
    // computes again: if 5001 was taken meanwhile, this call gets 5002. The weak form may also
    // fail without cause, which costs one more round.
    return QString::number(next);
}

double DownloadTask::progress() const
{
    // A total of zero or less means the size is unknown, and this also avoids dividing by zero.
    if (m.totalBytes < 1)
        return 0.0;
    return std::clamp(double(m.receivedBytes) / double(m.totalBytes), 0.0, 1.0);
}

int DownloadTask::progressPercent() const
{
    if (m.totalBytes < 1)
        return 0;
    // From the byte counts directly: progress() * 100 would turn 29/200 into 14.4999… and round it down.
    return int(std::llround(std::clamp(double(m.receivedBytes) * 100.0 / double(m.totalBytes), 0.0, 100.0)));
}

std::optional<std::chrono::seconds> DownloadTask::estimatedTimeRemaining() const
{
    // Written as a negated comparison so that a NaN speed is refused too.
    if (m.status != DownloadTaskStatus::active || !(m.speedBytesPerSec > 0.0) || m.totalBytes <= 0)
        return std::nullopt;
    const qint64 remaining = m.totalBytes - m.receivedBytes;
    // More bytes than the total may have arrived, which would give a negative time.
    if (remaining < 1)
        return std::chrono::seconds(0);
    // 1001 bytes at 500 per second take 2.002 seconds and are given as 3.
    const double seconds = std::ceil(double(remaining) / m.speedBytesPerSec);
    // A vanishing speed would overflow the count.
    constexpr double limit = double(std::numeric_limits<qint32>::max());
    // The cap is applied before the cast, since converting a double outside the range of qint64 is
    // undefined. The longest estimate is therefore 2147483647 seconds.
    return std::chrono::seconds(qint64(std::min(seconds, limit)));
}

DownloadTask DownloadTask::copyWith(Changes changes) const
{
    // Starting from a full copy carries over the fields that Changes cannot name, such as id and
    // createdAt.
    DownloadTask next = *this;
    CopyWith::keepOr(next.m.filePath, std::move(changes.filePath));
    CopyWith::keepOr(next.m.postId, std::move(changes.postId));
    CopyWith::keepOr(next.m.posterUrl, std::move(changes.posterUrl));
    CopyWith::keepOr(next.m.receivedBytes, std::move(changes.receivedBytes));
    CopyWith::keepOr(next.m.speedBytesPerSec, std::move(changes.speedBytesPerSec));
    CopyWith::keepOr(next.m.status, std::move(changes.status));
    CopyWith::keepOr(next.m.totalBytes, std::move(changes.totalBytes));
    return next;
}

OrderedJson DownloadTask::toJson() const
{
    // OrderedJson keeps insertion order, so the order of these assignments is the key order in the
    // file.
    OrderedJson json = OrderedJson::object();
    json["id"] = utf8(m.id);
    json["url"] = utf8(m.url);
    json["title"] = utf8(m.title);
    json["postId"] = m.postId;
    json["posterUrl"] = utf8(m.posterUrl);
    json["quality"] = utf8(m.quality);
    json["sizeLabel"] = utf8(m.sizeLabel);
    json["filePath"] = utf8(m.filePath);
    json["status"] = utf8(downloadTaskStatusName(m.status));
    json["receivedBytes"] = m.receivedBytes;
    json["totalBytes"] = m.totalBytes;
    // In UTC: a local time is ambiguous in the hour a clock turns back, and old zones'
    // offsets have seconds that an ISO offset cannot hold.
    json["createdAt"] = m.createdAt.isValid() ? utf8(writable(m.createdAt).toUTC().toString(Qt::ISODateWithMs)) : "";
    return json;
}

DownloadTask DownloadTask::fromJson(const Json &json)
{
    // Designated initializers must follow the declaration order of Fields.
    return DownloadTask(Fields{
        .id = text(json, "id"),
        .url = text(json, "url"),
        .title = text(json, "title"),
        .postId = lenientInt(json, "postId"),
        .posterUrl = text(json, "posterUrl"),
        .quality = text(json, "quality"),
        .sizeLabel = text(json, "sizeLabel"),
        .filePath = text(json, "filePath"),
        .status = statusOf(json),
        .receivedBytes = integer(json, "receivedBytes"),
        .totalBytes = integer(json, "totalBytes"),
        .speedBytesPerSec = 0.0,
        .createdAt = createdAtOf(json),
    });
}
