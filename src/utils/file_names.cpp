/*
 * Makes a name fit to write as one path component and to show without hidden characters. clean()
 * replaces characters by code point, checks the first one, and hands a name that is too long to
 * split() and fit(). Limits count UTF-8 bytes while QString positions count UTF-16 units, which is
 * why utf8Prefix() measures one character at a time.
 */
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
        // A surrogate without its partner counts as one unit, so the loop still moves on.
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

bool isHidden(char32_t c)
{
    // Persian words need the zero-width non-joiner and joiner.
    if (c == 0x200C || c == 0x200D)
        return false;
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return isBidiControl(c);
    }
}

QString clean(QString name, const QString &fallback)
{
    // By code point: tag characters (U+E0000 block) and other format characters lie outside
    // the BMP, as surrogate pairs.
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar unit = name.at(i);
        const bool pair = unit.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(unit, name.at(i + 1)) : unit.unicode();
        if (isHidden(c) || c == U'/') {
            out += QLatin1Char('_');
        } else {
            out += unit;
            if (pair)
                out += name.at(i + 1);
        }
        if (pair)
            ++i;
    }
    name = std::move(out);
    if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(':')))
        name[0] = QLatin1Char('_');
    // Replacing never removes a character, so only an empty input is empty here. The fallback is
    // returned as given, neither cleaned nor cut.
    if (name.isEmpty())
        return fallback;
    if (utf8Size(name) > nameMaxBytes)
        name = fit(split(name));
    return name;
}

Parts split(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts no extension: ".bashrc" is all base, while "a.tar.gz" splits into
    // "a.tar" and ".gz".
    if (dot <= 0 || utf8Size(QStringView(name).mid(dot)) > extensionMaxBytes)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

QString fit(const Parts &parts, const QString &suffix)
{
    // With suffix " (1)" and extension ".mkv" the base has 255 - 4 - 4 = 247 bytes, room for 123
    // two-byte letters.
    const qsizetype room = nameMaxBytes - utf8Size(suffix) - utf8Size(parts.extension);
    return utf8Prefix(parts.base, std::max<qsizetype>(room, 1)) + suffix + parts.extension;
}

} // namespace FileNames
