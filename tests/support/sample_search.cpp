/*
 * Filters the generated catalogue by walking its ids in order and building each post afresh, so
 * nothing is kept between requests. The route handler passes the query items to
 * sampleSearchPage(), then rewrites image addresses in the finished text.
 */
#include "sample_search.h"

#include "fake_service.h"
#include "sample_catalogue.h"

#include <nlohmann/json.hpp>

namespace {

// The first item of that name wins; an absent one reads as empty text.
QString valueOf(const QList<std::pair<QString, QString>> &query, const QString &key)
{
    for (const auto &[name, value] : query)
        if (name == key)
            return value;
    return {};
}

bool matches(const nlohmann::json &post, const QString &text, bool dubbedOnly, int genreId)
{
    if (dubbedOnly && !post.value("has_dubbed", false))
        return false;
    // Genre 0 means no genre filter, which is also what a missing or non-numeric genre_id converts
    // to.
    if (genreId != 0) {
        const auto &genres = post["genres_id"];
        if (std::find(genres.begin(), genres.end(), genreId) == genres.end())
            return false;
    }
    if (text.isEmpty())
        return true;
    const QString title = QString::fromStdString(post.value("title", std::string()));
    const QString faTitle = QString::fromStdString(post.value("fa_title", std::string()));
    return title.contains(text, Qt::CaseInsensitive) || faTitle.contains(text, Qt::CaseInsensitive);
}

} // namespace

QByteArray sampleSearchPage(const QList<std::pair<QString, QString>> &query)
{
    const QString text = valueOf(query, QStringLiteral("s")).trimmed();
    const bool dubbedOnly = valueOf(query, QStringLiteral("is_dubbed")) == QLatin1String("on");
    const int genreId = valueOf(query, QStringLiteral("genre_id")).toInt();
    // A missing page converts to 0 and is raised to 1.
    const int page = std::max(1, valueOf(query, QStringLiteral("page")).toInt());
    constexpr int pageSize = 20;
    nlohmann::json posts = nlohmann::json::array();
    int skipped = 0;
    for (int id = 1000; id < 1000 + samplePostCount && int(posts.size()) < pageSize; ++id) {
        nlohmann::json post = samplePostJson(id);
        if (!matches(post, text, dubbedOnly, genreId))
            continue;
        // Skipping counts matches, not ids: page 3 passes over the first 40 matching posts and
        // collects from the 41st.
        if (skipped < (page - 1) * pageSize) {
            ++skipped;
            continue;
        }
        posts.push_back(std::move(post));
    }
    return QByteArray::fromStdString(posts.dump());
}

void installSampleSearch(FakeService &api, const QString &storageOrigin)
{
    api.on("GET", QStringLiteral("/advanced_search"), [storageOrigin](const FakeRequest &request) {
        QByteArray page = sampleSearchPage(request.queryItems());
        // The leading quote in the pattern limits the change to JSON strings that begin with this
        // address.
        if (!storageOrigin.isEmpty())
            page.replace("\"http://127.0.0.1/img/", "\"" + storageOrigin.toUtf8() + "/img/");
        return FakeAnswer::result(page);
    });
}
