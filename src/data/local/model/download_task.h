#pragma once
#include "utils/json/json_rules.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <chrono>
#include <optional>

// The order is the stored index order (0 to 4).
enum class DownloadTaskStatus { queued, active, paused, completed, error };

// "queued", "active", "paused", "completed", "error".
QString downloadTaskStatusName(DownloadTaskStatus status);
// The status with exactly this name; queued for any other text.
DownloadTaskStatus downloadTaskStatusFromName(QStringView name);

// One download. A value: id, url, title, quality, sizeLabel and createdAt never change
// after creation; every other change makes a new record through copyWith.
class DownloadTask
{
public:
    struct Fields
    {
        QString id;
        QString url;
        QString title;
        qint64 postId = 0;
        QString posterUrl;
        QString quality;
        QString sizeLabel;
        QString filePath;
        DownloadTaskStatus status = DownloadTaskStatus::queued;
        qint64 receivedBytes = 0;
        qint64 totalBytes = 0;
        // Kept in memory only, never stored.
        double speedBytesPerSec = 0.0;
        QDateTime createdAt;

        bool operator==(const Fields &) const = default;
    };

    struct Changes
    {
        std::optional<QString> filePath;
        std::optional<qint64> postId;
        std::optional<QString> posterUrl;
        std::optional<qint64> receivedBytes;
        std::optional<double> speedBytesPerSec;
        std::optional<DownloadTaskStatus> status;
        std::optional<qint64> totalBytes;
    };

    DownloadTask() = default;
    explicit DownloadTask(Fields fields) : m(std::move(fields)) { }

    // A new task id: the microseconds since the epoch in decimal, strictly increasing within
    // the process, so tasks made in the same microsecond still differ.
    static QString newId();

    const Fields &fields() const { return m; }
    const QString &id() const { return m.id; }
    const QString &url() const { return m.url; }
    const QString &title() const { return m.title; }
    qint64 postId() const { return m.postId; }
    const QString &posterUrl() const { return m.posterUrl; }
    const QString &quality() const { return m.quality; }
    const QString &sizeLabel() const { return m.sizeLabel; }
    const QString &filePath() const { return m.filePath; }
    DownloadTaskStatus status() const { return m.status; }
    qint64 receivedBytes() const { return m.receivedBytes; }
    qint64 totalBytes() const { return m.totalBytes; }
    double speedBytesPerSec() const { return m.speedBytesPerSec; }
    const QDateTime &createdAt() const { return m.createdAt; }

    // 0 without a known total, else received over total within 0..1.
    double progress() const;
    // progress as a whole percentage, halves away from zero.
    int progressPercent() const;
    // Only while active with a speed and a total: the remaining bytes over the speed in
    // whole seconds, rounded up; zero once nothing is left.
    std::optional<std::chrono::seconds> estimatedTimeRemaining() const;

    // A copy with the given fields replaced: task.copyWith({.status = DownloadTaskStatus::paused}).
    DownloadTask copyWith(Changes changes) const;

    // The twelve stored keys in their fixed order; the speed is not stored.
    OrderedJson toJson() const;
    // Missing or null keys take their defaults. Throws JsonTypeError when a text key holds
    // a non-text value or a byte count a non-integer.
    static DownloadTask fromJson(const Json &json);

    bool operator==(const DownloadTask &) const = default;

private:
    Fields m;
};

Q_DECLARE_METATYPE(DownloadTask)
