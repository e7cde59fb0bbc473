#pragma once
#include "data/local/model/download_task.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

class QQmlEngine;
class QJSEngine;

// The download manager's texts. Numbers use Latin digits, and each number with its unit is
// wrapped in a left-to-right isolate so it keeps its order inside a right-to-left line.
namespace DownloadTexts {
// One decimal, halves away from zero, with "/" as the point: 1.25 gives "1/3".
QString faDecimal(double value);
QString formatBytes(qint64 bytes);
QString progressText(const DownloadTask &task);
QString formatSpeed(double bytesPerSecond);
// Only while active with a speed.
std::optional<QString> speedLabel(const DownloadTask &task);
QString formatEta(std::chrono::seconds remaining);
// Only while active with a known time left.
std::optional<QString> etaLabel(const DownloadTask &task);
QString statusText(DownloadTaskStatus status);
} // namespace DownloadTexts

// The texts for one tile, for QML.
class DownloadManagerRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DownloadManagerRules(QObject *parent = nullptr) : QObject(parent) { }
    static DownloadManagerRules *create(QQmlEngine *, QJSEngine *);

    // status, progressText, speed ("" when none), eta ("" when none), from the model's roles.
    Q_INVOKABLE QVariantMap texts(int status, qint64 receivedBytes, qint64 totalBytes, double speed,
                                  const QString &sizeLabel) const;
};
