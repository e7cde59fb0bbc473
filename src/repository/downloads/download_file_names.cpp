#include "repository/downloads/download_file_names.h"

#include "utils/file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

namespace {

constexpr int maxSuffix = 100000;

bool pathTaken(const QString &path)
{
    const QFileInfo info(path);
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
    // Stateless: a sequence cut at the end is an error, never state kept for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8(QByteArray::fromPercentEncoding(raw.toUtf8()));
    if (utf8.hasError() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        name = raw;
    // A name that decodes to nothing (a lone byte-order mark) is "download" too.
    return FileNames::clean(name, fallback);
}

std::optional<QString> uniquePath(const QString &folder, const QString &url,
                                  const std::function<bool(const QString &path)> &usedByTask)
{
    const QDir dir(folder);
    const QString canonicalFolder = dir.canonicalPath();
    const QString name = fromUrl(url);
    const FileNames::Parts parts = FileNames::split(name);
    for (int n = 0; n < maxSuffix; ++n) {
        const QString candidate = n == 0 ? name : FileNames::fit(parts, QStringLiteral(" (%1)").arg(n));
        const QString path = dir.filePath(candidate);
        if ((usedByTask && usedByTask(path)) || pathTaken(path))
            continue;
        if (canonicalFolder.isEmpty() || QFileInfo(path).absoluteDir().canonicalPath() != canonicalFolder)
            return std::nullopt;
        return path;
    }
    return std::nullopt;
}

} // namespace DownloadFileNames
