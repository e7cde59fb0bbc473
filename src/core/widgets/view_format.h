#pragma once
#include "data/remote/model/user/device.h"
#include "data/remote/model/videos/genre.h"
#include "data/remote/model/videos/post.h"

#include <QList>
#include <QString>
#include <QStringList>

// Text helpers of the shared views.
namespace VelmoraWidgets {

// n in decimal with every digit 0-9 written as the Persian digit (U+06F0..U+06F9); a minus
// sign stays in front.
QString toPersianDigits(qint64 n);

enum class DeviceIcon { television, browser, laptop };
// The device's type, a space and its name in lower case: a television first, then a
// browser, else a laptop.
DeviceIcon iconForDevice(const Device &device);
// The asset drawn for that icon.
QString deviceIconAsset(DeviceIcon icon);

// The first whole grapheme of text (combining marks and surrogate pairs stay together);
// "" for an empty text.
QString firstGrapheme(const QString &text);

} // namespace VelmoraWidgets

namespace PostFormat {
// The names of the post's genres, in the post's own order, at most limit of them. The later
// genre of a repeated id names it; unknown ids and empty names are skipped.
QStringList genreNames(const Post &post, const QList<Genre> &genres, int limit);
// At most two genre names of the post, in the post's own order, joined by "، ". The later
// genre of a repeated id names it; unknown ids and empty names are skipped.
QString genreLabel(const Post &post, const QList<Genre> &genres);
} // namespace PostFormat
