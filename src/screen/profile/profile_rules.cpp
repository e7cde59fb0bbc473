/*
 * Stateless conversions for the profile page: chip labels to and from stored integers, the
 * subscription ring and countdown, and local file paths. The ProfileRules methods bring QML's
 * loose types into the form the namespace functions take and then delegate to them, so calls may
 * come in any order.
 */
#include "screen/profile/profile_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cmath>

namespace PlaybackPrefs {

QString labelFromIndex(const QStringList &labels, int index)
{
    if (labels.isEmpty())
        return QString();
    return index >= 0 && index < labels.size() ? labels.at(index) : labels.first();
}

QString labelFromValue(const QStringList &labels, const QList<int> &values, int value)
{
    // Lists of unequal length are read only up to the end of the shorter one, so best is a valid
    // index in both.
    const qsizetype n = std::min(labels.size(), values.size());
    if (n == 0)
        return QString();
    qsizetype best = 0;
    // Widening to qint64 keeps the subtraction from overflowing int. For values 10, 30, 60 and a
    // value of 20 the first two distances are both 10, and the strict < keeps index 0.
    for (qsizetype i = 1; i < n; ++i)
        if (std::abs(qint64(values.at(i)) - value) < std::abs(qint64(values.at(best)) - value))
            best = i;
    return labels.at(best);
}

int valueFromLabel(const QStringList &labels, const QList<int> &values, const QString &label)
{
    if (values.isEmpty())
        return 0;
    const qsizetype at = labels.indexOf(label);
    if (at >= 0 && at < values.size())
        return values.at(at);
    // With an even count this is the upper of the two middle values: index 2 of four.
    return values.at(values.size() / 2);
}

} // namespace PlaybackPrefs

namespace VipCardFormat {

double ringValue(double vipTimePercentage)
{
    // Comparisons with NaN are false, so it would pass through the clamp and reach the integer
    // cast in ringLabel.
    if (std::isnan(vipTimePercentage))
        vipTimePercentage = 0;
    return std::clamp(100.0 - vipTimePercentage, 0.0, 100.0);
}

QString ringLabel(double vipTimePercentage)
{
    return QStringLiteral("٪") + QString::number(qint64(std::round(ringValue(vipTimePercentage))));
}

QStringList countdown(qint64 seconds)
{
    const qint64 s = std::max<qint64>(0, seconds);
    auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // 93784 seconds give "03", "02", "01": the 4 odd seconds are dropped, and days are not
    // wrapped.
    return {two((s / 60) % 60), two((s / 3600) % 24), two(s / 86400)};
}

} // namespace VipCardFormat

namespace {
QList<int> ints(const QVariantList &values)
{
    QList<int> out;
    out.reserve(values.size());
    // An entry that does not convert becomes 0 but keeps its place, so positions still match the
    // labels.
    for (const QVariant &v : values)
        out.append(v.toInt());
    return out;
}
} // namespace

QString ProfileRules::labelFromIndex(const QStringList &labels, int index) const
{
    return PlaybackPrefs::labelFromIndex(labels, index);
}

QString ProfileRules::labelFromValue(const QStringList &labels, const QVariantList &values, int value) const
{
    return PlaybackPrefs::labelFromValue(labels, ints(values), value);
}

int ProfileRules::valueFromLabel(const QStringList &labels, const QVariantList &values, const QString &label) const
{
    return PlaybackPrefs::valueFromLabel(labels, ints(values), label);
}

QStringList ProfileRules::countdown(double seconds) const
{
    // Casting NaN, infinity or a double beyond qint64's range is undefined, so the first two
    // become 0 and the rest is clamped before the cast.
    if (!std::isfinite(seconds))
        seconds = 0;
    return VipCardFormat::countdown(qint64(std::clamp(seconds, -9.0e15, 9.0e15)));
}

QUrl ProfileRules::localFileUrl(const QString &path) const
{
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QString ProfileRules::localPath(const QUrl &url) const { return url.isLocalFile() ? url.toLocalFile() : QString(); }

bool ProfileRules::folderExists(const QString &path) const { return !path.isEmpty() && QFileInfo(path).isDir(); }
