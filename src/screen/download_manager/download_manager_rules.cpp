/*
 * Turns a download's numbers and status into the Persian lines of its tile. QML passes the raw
 * values to texts(), which rebuilds a DownloadTask from them and runs it through the DownloadTexts
 * functions, so the same wording serves C++ and QML. Sizes and speeds share faDecimal() for their
 * one decimal, while whole numbers go through MixedText::isolate() where they stand inside a
 * Persian sentence.
 */
#include "screen/download_manager/download_manager_rules.h"

#include "core/widgets/mixed_text.h"

#include <algorithm>
#include <cmath>

namespace DownloadTexts {

QString faDecimal(double value)
{
    // Tenths, halves away from zero; a tiny nudge keeps 1.25 (stored as 1.2499...) a tie.
    const double tenths = value * 10.0;
    // The nudge takes the sign of the value, so negative ties also move away from zero: -1.25
    // becomes -13 tenths.
    const long long rounded = std::llround(tenths + std::copysign(1e-9, tenths));
    // The digits come from the absolute value and the sign is added apart. With -5 tenths the
    // whole part is 0, which would lose the minus; this way it reads "-0/5".
    const long long whole = std::llabs(rounded) / 10;
    const long long tenth = std::llabs(rounded) % 10;
    return (rounded < 0 ? QStringLiteral("-") : QString()) + QString::number(whole) + QLatin1Char('/')
           + QString::number(tenth);
}

QString formatBytes(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("0MB");
    // 1048576 is 1024 * 1024. So 1536 bytes give "1/5KB", and 1610612736 bytes are 1536 MB, which
    // gives "1/5GB".
    const double mb = double(bytes) / 1048576.0;
    if (mb >= 1024.0)
        return faDecimal(mb / 1024.0) + QStringLiteral("GB");
    if (mb >= 1.0)
        return faDecimal(mb) + QStringLiteral("MB");
    return faDecimal(double(bytes) / 1024.0) + QStringLiteral("KB");
}

QString progressText(const DownloadTask &task)
{
    // A completed task reads 100 even when its byte counts say otherwise.
    const int percent = task.status() == DownloadTaskStatus::completed ? 100 : task.progressPercent();
    QString total;
    // The byte total wins when known, then the task's size label, then a question mark.
    if (task.totalBytes() >= 1)
        total = formatBytes(task.totalBytes());
    else
        total = task.sizeLabel().isEmpty() ? QStringLiteral("؟") : task.sizeLabel();
    // The percent, the received size and the total are isolated one by one, so each keeps its own
    // order while the line around them runs right to left.
    return MixedText::isolate(QString::number(percent) + QLatin1Char('%')) + QStringLiteral(" (")
           + MixedText::isolate(formatBytes(task.receivedBytes())) + QStringLiteral(" از ") + MixedText::isolate(total)
           + QLatin1Char(')');
}

QString formatSpeed(double bytesPerSecond)
{
    if (bytesPerSecond <= 0)
        return QStringLiteral("0KB");
    // Megabytes are the largest unit for a speed: 2147483648 bytes per second gives "2048/0MB".
    const double mb = bytesPerSecond / 1048576.0;
    if (mb >= 1.0)
        return faDecimal(mb) + QStringLiteral("MB");
    return faDecimal(bytesPerSecond / 1024.0) + QStringLiteral("KB");
}

std::optional<QString> speedLabel(const DownloadTask &task)
{
    if (task.status() != DownloadTaskStatus::active || task.speedBytesPerSec() <= 0)
        return std::nullopt;
    return formatSpeed(task.speedBytesPerSec()) + QStringLiteral("/s");
}

QString formatEta(std::chrono::seconds remaining)
{
    const long long s = remaining.count();
    if (s < 1)
        return QStringLiteral("چند ثانیه");
    if (s < 60)
        return MixedText::isolate(QString::number(s)) + QStringLiteral(" ثانیه");
    const long long h = s / 3600;
    // Whole minutes past the hour: 7500 seconds are 2 hours and 300 seconds, so 5 minutes.
    long long m = (s % 3600) / 60;
    if (h == 0) {
        // Under an hour the minutes round to the nearest: 90 seconds read as 2 minutes. The limit
        // of 59 keeps 3599 seconds from reading as 60 minutes. From an hour up, leftover seconds
        // are dropped.
        if (s % 60 >= 30 && m < 59)
            ++m;
        return MixedText::isolate(QString::number(m)) + QStringLiteral(" دقیقه");
    }
    if (m == 0)
        return MixedText::isolate(QString::number(h)) + QStringLiteral(" ساعت");
    return MixedText::isolate(QString::number(h)) + QStringLiteral(" ساعت و ") + MixedText::isolate(QString::number(m))
           + QStringLiteral(" دقیقه");
}

std::optional<QString> etaLabel(const DownloadTask &task)
{
    if (task.status() != DownloadTaskStatus::active)
        return std::nullopt;
    const auto remaining = task.estimatedTimeRemaining();
    if (!remaining)
        return std::nullopt;
    return formatEta(*remaining) + QStringLiteral(" مانده");
}

QString statusText(DownloadTaskStatus status)
{
    switch (status) {
        case DownloadTaskStatus::queued:
        case DownloadTaskStatus::active:
            return QStringLiteral("درحال دانلود ...");
        case DownloadTaskStatus::paused:
            return QStringLiteral("متوقف شده");
        case DownloadTaskStatus::completed:
            return QStringLiteral("دانلود تکمیل شده");
        case DownloadTaskStatus::error:
            return QStringLiteral("مشکل در دانلود");
    }
    return QString();
}

} // namespace DownloadTexts

DownloadManagerRules *DownloadManagerRules::create(QQmlEngine *, QJSEngine *) { return new DownloadManagerRules; }

QVariantMap DownloadManagerRules::texts(int status, qint64 receivedBytes, qint64 totalBytes, double speed,
                                        const QString &sizeLabel) const
{
    DownloadTask::Fields f;
    // Keeps the cast within 0 to 4, so a status of 7 from QML is treated as 4.
    f.status = DownloadTaskStatus(std::clamp(status, 0, 4));
    f.receivedBytes = receivedBytes;
    f.totalBytes = totalBytes;
    f.speedBytesPerSec = speed;
    f.sizeLabel = sizeLabel;
    const DownloadTask task(f);
    // All four keys are present every time; a missing speed or time left becomes an empty string,
    // so QML need not test for undefined.
    return {{QStringLiteral("status"), DownloadTexts::statusText(task.status())},
            {QStringLiteral("progress"), DownloadTexts::progressText(task)},
            {QStringLiteral("speed"), DownloadTexts::speedLabel(task).value_or(QString())},
            {QStringLiteral("eta"), DownloadTexts::etaLabel(task).value_or(QString())}};
}
