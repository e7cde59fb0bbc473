/*
 * Turns a download address into a file name and finds a free path for it inside a folder.
 * uniquePath takes the name from fromUrl, then tries it with " (1)", " (2)" and so on until
 * neither the caller's predicate nor the disk claims the path. Nothing is created or reserved on
 * disk, so the answer holds only for the moment of the call.
 */
#include "repository/download_file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace {

// Both limits count UTF-8 bytes, not QChars: 200 letters of two bytes each already need 400.
constexpr qsizetype nameMaxBytes = 255;
constexpr qsizetype extensionMaxBytes = 32;
constexpr int maxSuffix = 100000;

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

struct NameParts
{
    QString base;
    QString extension; // with its dot, or empty
};

NameParts splitName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "archive.tar.gz" splits before ".gz". A name whose only dot comes first, or whose ending
    // exceeds 32 bytes, stays whole as the base, so that it can be shortened.
    if (dot <= 0 || utf8Size(QStringView(name).mid(dot)) > extensionMaxBytes)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

// base + suffix + extension within the name limit; the base gives way first.
QString fitName(const NameParts &parts, const QString &suffix = {})
{
    const qsizetype room = nameMaxBytes - utf8Size(suffix) - utf8Size(parts.extension);
    return utf8Prefix(parts.base, std::max<qsizetype>(room, 1)) + suffix + parts.extension;
}

bool pathTaken(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so the link itself is checked too.
    return info.exists() || info.isSymLink();
}

} // namespace

namespace DownloadFileNames {

QString fromUrl(const QString &url)
{
    const QString fallback = QStringLiteral("download");
    const QUrl parsed(url);
    if (!parsed.isValid())
        return fallback;
    QString path = parsed.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString raw = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Dot segments name folders, never a file in the download folder.
    if (raw.isEmpty() || raw == QLatin1String(".") || raw == QLatin1String(".."))
        return fallback;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString name = utf8(QByteArray::fromPercentEncoding(raw.toUtf8()));
    // A decoded name that is not UTF-8 or holds a slash is given up for the percent-encoded
    // segment, which stays a single name.
    if (utf8.hasError() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        name = raw;
    for (QChar &c : name) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    if (utf8Size(name) > nameMaxBytes)
        name = fitName(splitName(name));
    return name;
}

std::optional<QString> uniquePath(const QString &folder, const QString &url,
                                  const std::function<bool(const QString &path)> &usedByTask)
{
    const QDir dir(folder);
    const QString canonicalFolder = dir.canonicalPath();
    const QString name = fromUrl(url);
    const NameParts parts = splitName(name);
    for (int n = 0; n < maxSuffix; ++n) {
        // Built from the original parts in each round, so suffixes replace one another instead of
        // piling up.
        const QString candidate = n == 0 ? name : fitName(parts, QStringLiteral(" (%1)").arg(n));
        const QString path = dir.filePath(candidate);
        if ((usedByTask && usedByTask(path)) || pathTaken(path))
            continue;
        // A folder that does not exist has an empty canonical path and ends the search without a
        // result.
        if (canonicalFolder.isEmpty() || QFileInfo(path).absoluteDir().canonicalPath() != canonicalFolder)
            return std::nullopt;
        return path;
    }
    return std::nullopt;
}

} // namespace DownloadFileNames
