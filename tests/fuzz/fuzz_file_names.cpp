// Download, update and poster file names from outside text: every name keeps the file-name
// rules, and a download's path stays inside its folder.

#include "fuzz_support.h"

#include "repository/downloads/download_file_names.h"
#include "screen/post_details/post_details_rules.h"
#include "utils/app_update_helper.h"
#include "utils/file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

void checkDownload(const QString &folder, const QString &url)
{
    FUZZ_CHECK_NAME(DownloadFileNames::fromUrl(url));
    const std::optional<QString> path = DownloadFileNames::uniquePath(folder, url, {});
    FUZZ_CHECK_DETAIL(path.has_value(), url); // the folder is empty: the first name is free
    const QFileInfo info(*path);
    FUZZ_CHECK_DETAIL(info.absolutePath() == folder, *path);
    FUZZ_CHECK_NAME(info.fileName());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::setUp();
    static const QTemporaryDir dir;
    static const QString folder = QDir(dir.path()).canonicalPath();
    const QByteArray input = FuzzSupport::bytes(data, size);
    const QString text = QString::fromUtf8(input);
    // The input as a whole address, and as the raw bytes of a last path segment.
    const QString segment = QString::fromLatin1(input.toPercentEncoding());
    checkDownload(folder, text);
    checkDownload(folder, QStringLiteral("https://dl.example/a/") + segment);
    checkDownload(folder, QStringLiteral("https://dl.example/a/") + segment + QStringLiteral("?x=1"));

    for (const QString &url : QStringList{text, QStringLiteral("https://up.example/v/") + segment}) {
        const QString update = AppUpdateHelper::fileNameFromUrl(url);
        FUZZ_CHECK_NAME(update);
        FUZZ_CHECK_DETAIL(update.contains(QLatin1Char('.')), update);
    }
    FUZZ_CHECK_NAME(PostDetailsView::suggestedPosterFileName(text, QStringLiteral("https://img.example/p.png")));
    FUZZ_CHECK_NAME(PostDetailsView::suggestedPosterFileName(QStringLiteral("t"), text));

    const QString cleaned = FileNames::clean(text, QStringLiteral("fallback"));
    FUZZ_CHECK_NAME(cleaned);
    // Cleaning a clean name changes nothing.
    FUZZ_CHECK(FileNames::clean(cleaned, QStringLiteral("fallback")) == cleaned);
    return 0;
}
