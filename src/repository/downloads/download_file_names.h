#pragma once
#include <QString>

#include <functional>
#include <optional>

// Where a download is written: its file name from the address, made unique in the folder.
namespace DownloadFileNames {

// The file name a URL gives, before it is made unique in the folder: the last path
// segment, percent-decoded when that decodes whole to one plain name, cleaned as
// FileNames::clean does. "download" when there is none.
QString fromUrl(const QString &url);

// A path in `folder` for the file of `url` that no file occupies and `usedByTask` does not
// claim: the name, else "name (1).ext", "name (2).ext" and so on within the length cap.
// None when the folder cannot be read or no free name stays inside it.
std::optional<QString> uniquePath(const QString &folder, const QString &url,
                                  const std::function<bool(const QString &path)> &usedByTask);

} // namespace DownloadFileNames
