#pragma once
#include <QByteArray>
#include <QString>
#include <nlohmann/json_fwd.hpp>

// A made-up catalogue large enough to scroll: every archive request gets pages of
// samplePageSize posts up to samplePostCount in all, then empty pages. Each filter gives its
// own order, so changing one visibly changes the list.
inline constexpr int samplePageSize = 20;
inline constexpr int samplePostCount = 2000;

// The "result" payload (a JSON array of posts) of one archive page; page is 1-based and
// filterKey is whatever tells one list from another (the path and the filter values).
QByteArray sampleArchivePage(const QString &filterKey, int page);

// One post of the catalogue (ids 1000 up to 1000 + samplePostCount - 1), as the service
// sends it.
nlohmann::json samplePostJson(int id);

// A generated picture for a storage path such as "/img/poster-101.jpg": JPEG bytes, or
// none for a name it does not know. Posters are 2:3, backgrounds and banners wide.
QByteArray sampleImage(const QString &path);
