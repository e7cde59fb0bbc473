#include "utils/file_names.h"

#include <QStringView>

#include <algorithm>

namespace {

constexpr qsizetype extensionMaxBytes = 32;

qsizetype utf8Size(QStringView text) { return text.toUtf8().size(); }

// The longest prefix of text whose UTF-8 form fits in maxBytes, never splitting a character.
QString utf8Prefix(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const qsizetype size = utf8Size(QStringView(text).mid(end, units));
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += units;
    }
    return text.left(end);
}

} // namespace

namespace FileNames {

bool isBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString clean(QString name, const QString &fallback)
{
    for (QChar &c : name) {
        if (c.category() == QChar::Other_Control || isBidiControl(c.unicode()) || c == QLatin1Char('/'))
            c = QLatin1Char('_');
    }
    if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(':')))
        name[0] = QLatin1Char('_');
    if (name.isEmpty())
        return fallback;
    if (utf8Size(name) > nameMaxBytes)
        name = fit(split(name));
    return name;
}

Parts split(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || utf8Size(QStringView(name).mid(dot)) > extensionMaxBytes)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

QString fit(const Parts &parts, const QString &suffix)
{
    const qsizetype room = nameMaxBytes - utf8Size(suffix) - utf8Size(parts.extension);
    return utf8Prefix(parts.base, std::max<qsizetype>(room, 1)) + suffix + parts.extension;
}

} // namespace FileNames
