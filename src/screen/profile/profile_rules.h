#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The playback tab's chips and the stored integers they stand for.
namespace PlaybackPrefs {
// The label at index, else the first label.
QString labelFromIndex(const QStringList &labels, int index);
// The label of the value nearest to value; the earlier one on a tie.
QString labelFromValue(const QStringList &labels, const QList<int> &values, int value);
// The value at label's position; an unknown label gives the middle value.
int valueFromLabel(const QStringList &labels, const QList<int> &values, const QString &label);
} // namespace PlaybackPrefs

// The subscription card's ring and countdown.
namespace VipCardFormat {
// The share of the subscription still left, 0..100; a percentage that is no number counts as 0.
double ringValue(double vipTimePercentage);
// "٪" and the ring value rounded, halves away from zero.
QString ringLabel(double vipTimePercentage);
// Minutes, hours and days of the seconds left, each padded to two digits; a negative time is 0.
QStringList countdown(qint64 seconds);
} // namespace VipCardFormat

// Both helpers for the profile page's QML: ProfileRules.labelFromIndex(...), ProfileRules.countdown(...).
class ProfileRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ProfileRules(QObject *parent = nullptr) : QObject(parent) { }
    static ProfileRules *create(QQmlEngine *, QJSEngine *) { return new ProfileRules; }

    Q_INVOKABLE QString labelFromIndex(const QStringList &labels, int index) const;
    Q_INVOKABLE QString labelFromValue(const QStringList &labels, const QVariantList &values, int value) const;
    Q_INVOKABLE int valueFromLabel(const QStringList &labels, const QVariantList &values, const QString &label) const;
    Q_INVOKABLE double ringValue(double vipTimePercentage) const { return VipCardFormat::ringValue(vipTimePercentage); }
    Q_INVOKABLE QString ringLabel(double vipTimePercentage) const
    {
        return VipCardFormat::ringLabel(vipTimePercentage);
    }
    Q_INVOKABLE QStringList countdown(double seconds) const;
    // A local file's address for an image source; "" for no path.
    Q_INVOKABLE QUrl localFileUrl(const QString &path) const;
    // The local path of a file dialog's answer; "" for anything but a local file.
    Q_INVOKABLE QString localPath(const QUrl &url) const;
    // Whether path names a folder that exists.
    Q_INVOKABLE bool folderExists(const QString &path) const;
};
