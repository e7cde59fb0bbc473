/*
 * Stateless helpers that turn model values into display text and icon addresses. iconForDevice()
 * makes the choice that deviceIconAsset() turns into an address, and genreLabel() is genreNames()
 * with a limit of two. Empty input gives an empty text or list, or the laptop icon, rather than an
 * error.
 */
#include "core/widgets/view_format.h"

#include <QHash>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace VelmoraWidgets {

QString toPersianDigits(qint64 n)
{
    QString text = QString::number(n);
    for (QChar &c : text) {
        // The offset from '0' carries over: '7' becomes 0x06F0 + 7, which is U+06F7.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(char16_t(0x06F0 + (c.unicode() - u'0')));
    }
    return text;
}

DeviceIcon iconForDevice(const Device &device)
{
    // The space keeps a word from matching across the end of the type and the start of the name.
    const QString key = (device.type + QLatin1Char(' ') + device.name).toLower();
    const auto containsAny = [&key](std::initializer_list<const char *> words) {
        for (const char *word : words)
            if (key.contains(QLatin1String(word)))
                return true;
        return false;
    };
    // Words match anywhere in the key, so "smarttv browser" is a television because this test
    // comes first.
    if (containsAny({"tv", "television", "smarttv", "androidtv"}))
        return DeviceIcon::television;
    if (containsAny({"chrome", "firefox", "safari", "edge", "browser", "web"}))
        return DeviceIcon::browser;
    return DeviceIcon::laptop;
}

QString deviceIconAsset(DeviceIcon icon)
{
    switch (icon) {
        case DeviceIcon::television:
            return QStringLiteral("qrc:/qt/qml/Velmora/assets/img/device_tv.svg");
        case DeviceIcon::browser:
            return QStringLiteral("qrc:/qt/qml/Velmora/assets/img/device_browser.svg");
        case DeviceIcon::laptop:
            // Leaves the switch for the return below, which also serves a value outside the enum.
            break;
    }
    return QStringLiteral("qrc:/qt/qml/Velmora/assets/img/device_laptop.svg");
}

QString firstGrapheme(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text.left(1);
}

} // namespace VelmoraWidgets

namespace PostFormat {

QStringList genreNames(const Post &post, const QList<Genre> &genres, int limit)
{
    QStringList picked;
    // A limit of 0 must stop here, since the size is compared only after an append and would never
    // equal 0.
    if (post.genresId.isEmpty() || genres.isEmpty() || limit <= 0)
        return picked;
    QHash<qint64, QString> names;
    for (const Genre &genre : genres)
        names.insert(genre.id, genre.name);
    for (qint64 id : post.genresId) {
        const QString name = names.value(id);
        // Skipped ids do not count towards the limit: ids 5, 9, 2 with 9 unknown and a limit of 2
        // give the names of 5 and 2.
        if (name.isEmpty())
            continue;
        picked.append(name);
        if (picked.size() == limit)
            break;
    }
    return picked;
}

QString genreLabel(const Post &post, const QList<Genre> &genres)
{
    return genreNames(post, genres, 2).join(QStringLiteral("\u060C "));
}

} // namespace PostFormat
