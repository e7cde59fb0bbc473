/*
 * Answers the title pages from fixtures and generated comments, overlaid with what the visitor did
 * earlier in the run. The route handlers share one Titles object that maps a post id to its state.
 * Votes, watchlist changes and watch status are written there and show up in the next details
 * answer, while added comments show up on page 1 of the comments. A title needs no setup, since
 * the first request for its id creates the default state.
 */
#include "sample_title_endpoints.h"

#include "sample_endpoints.h"

#include <QHash>
#include <QUrlQuery>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

struct TitleState
{
    // Starting counts before the visitor votes; 120 of 128 gives a like_percent of 93.75.
    qint64 likes = 120;
    qint64 dislikes = 8;
    // Empty until the visitor votes, then "like" or "dislike".
    QString userRate;
    bool inWatchlist = false;
    QString watchStatus;
    qint64 season = 0;
    qint64 episode = 0;
    QList<json> added; // comments sent in this run, newest first
};

struct Titles
{
    // Looked up with operator[], which inserts a default TitleState for an id not seen before.
    QHash<qint64, TitleState> byId;
    // Shared by all titles, so ids of added comments do not repeat within a run.
    qint64 nextCommentId = 900;
    QString storageOrigin;
};

constexpr int commentsPerPage = 5;
constexpr int commentPages = 3;

// The leading slash makes segment 0 empty: "/api/post/202" has "api" at 1, "post" at 2 and the id
// at 3. A missing or non-numeric segment gives 0.
qint64 idAt(const FakeRequest &request, int segment)
{
    const QList<QByteArray> parts = request.path.split('/');
    return segment < parts.size() ? parts.at(segment).toLongLong() : 0;
}

QByteArray segmentAt(const FakeRequest &request, int segment)
{
    const QList<QByteArray> parts = request.path.split('/');
    return segment < parts.size() ? parts.at(segment) : QByteArray();
}

// A form field, sent as multipart or as a urlencoded body.
QString field(const FakeRequest &request, const QByteArray &name)
{
    // A multipart part takes precedence. Otherwise the whole body is read as a query string, where
    // an absent field comes out empty.
    if (const auto part = request.part(name))
        return QString::fromUtf8(part->data);
    return QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(QString::fromUtf8(name), QUrl::FullyDecoded);
}

json likeInfo(const TitleState &state)
{
    const qint64 total = state.likes + state.dislikes;
    // The guard avoids dividing by zero when there are no votes.
    const double percent = total > 0 ? 100.0 * double(state.likes) / double(total) : 0.0;
    return {{"likes", state.likes}, {"dislikes", state.dislikes}, {"like_percent", percent}};
}

FakeAnswer details(Titles &titles, const FakeRequest &request)
{
    const qint64 id = idAt(request, 3);
    // Only the fixture depends on the id; the fields set below replace its values, so a film
    // fixture can stand for many ids.
    json record = json::parse(
        fixture(id == 202 ? QStringLiteral("post_details_series.json") : QStringLiteral("post_details_movie.json"))
            .toStdString());
    record["id"] = id;
    const TitleState &state = titles.byId[id];
    record["like_info"] = likeInfo(state);
    // No vote is written as JSON null, not as an empty string.
    record["user_rate"] = state.userRate.isEmpty() ? json() : json(state.userRate.toStdString());
    record["is_in_watchlist"] = state.inWatchlist;
    record["watch_status"] = state.watchStatus.toStdString();
    // The season goes out as a string and the episode as a number.
    record["watch_season_id"] = std::to_string(state.season);
    record["watch_episode_id"] = state.episode;
    return FakeAnswer::result(sampleWithStorage(QByteArray::fromStdString(record.dump()), titles.storageOrigin));
}

// The ids are written as strings, and like_percent stays 0 whatever the counts. Callers pass
// parent 0 for a comment that is not a reply.
json madeComment(qint64 id, qint64 parent, const QString &author, const QString &content, bool spoiler, qint64 likes,
                 qint64 dislikes, const QString &when)
{
    return {{"id", std::to_string(id)},
            {"content", content.toStdString()},
            {"author", author.toStdString()},
            {"avatar", ""},
            {"like_info", {{"likes", likes}, {"dislikes", dislikes}, {"like_percent", 0}}},
            {"hasSpoil", spoiler},
            {"parent_id", std::to_string(parent)},
            {"converted_created_at", when.toStdString()}};
}

// Page 1 opens with the fixture's comments; a reply on page 2 answers a comment of page 1.
json commentsPage(const Titles &titles, const TitleState &state, int page)
{
    json list = json::array();
    // A page outside 1 to 3 is an empty list, not an error.
    if (page < 1 || page > commentPages)
        return list;
    // Page 1 is longer than the others: added comments, then the fixture's, then the five
    // generated ones.
    if (page == 1) {
        for (const json &comment : state.added)
            list.push_back(comment);
        for (const json &comment : json::parse(fixture(QStringLiteral("comments.json")).toStdString()))
            list.push_back(comment);
    }
    static const QStringList authors{QStringLiteral("سینا"), QStringLiteral("مهسا"), QStringLiteral("کاوه"),
                                     QStringLiteral("نیلوفر"), QStringLiteral("بهرام")};
    static const QStringList texts{
        QStringLiteral("بازی‌ها خیلی خوب بود و فیلم‌برداری چشم‌نواز."),
        QStringLiteral("ریتم قسمت دوم کمی کند بود ولی ارزش دیدن دارد."),
        QStringLiteral("در پایان معلوم می‌شود باغبان همان راوی است."),
        QStringLiteral("با خانواده دیدیم و همه راضی بودند."),
        QStringLiteral("دیالوگ‌ها طبیعی و به‌جا بودند."),
    };
    for (int at = 0; at < commentsPerPage; ++at) {
        // Pages get separate ranges: 110 to 114, 120 to 124 and 130 to 134, all below the 900
        // where added comments start.
        const qint64 id = 100 + page * 10 + at;
        const bool reply = page == 2 && at == 0;
        // Everything derives from page and position, so repeated requests agree. Id 111 gets 777 %
        // 13 = 10 likes and 333 % 5 = 3 dislikes.
        list.push_back(madeComment(id, reply ? 15 : 0, authors.at(at), texts.at((at + page) % texts.size()), at == 2,
                                   (id * 7) % 13, (id * 3) % 5, QStringLiteral("%1 روز پیش").arg(page + at)));
    }
    Q_UNUSED(titles);
    return list;
}

} // namespace

std::vector<SampleRoute> sampleTitleRoutes(const QString &storageOrigin)
{
    // Each lambda holds a share of this state, so it lives as long as any route does. Another call
    // to this function starts afresh.
    auto titles = std::make_shared<Titles>();
    titles->storageOrigin = storageOrigin;
    std::vector<SampleRoute> routes;

    routes.push_back({"GET", QStringLiteral("/post/{n}/comments"), [titles](const FakeRequest &request) {
                          // A missing page means 1, but text that is no number becomes 0 and so
                          // yields an empty list.
                          const int page =
                              request.queryValue(QStringLiteral("page")).value_or(QStringLiteral("1")).toInt();
                          const json list = commentsPage(*titles, titles->byId[idAt(request, 3)], page);
                          return FakeAnswer::result(QByteArray::fromStdString(list.dump()));
                      }});
    routes.push_back({"GET", QStringLiteral("/post/{n}"),
                      [titles](const FakeRequest &request) { return details(*titles, request); }});
    routes.push_back({"POST", QStringLiteral("/comment/{n}/add"), [titles](const FakeRequest &request) {
                          const QString text = field(request, "comment").trimmed();
                          // The text is trimmed first, so blanks alone are refused too, with HTTP
                          // 200 and a false status.
                          if (text.isEmpty())
                              return FakeAnswer::json(200,
                                                      QByteArray(R"({"status":false,"message":"متن نظر خالی است"})"));
                          TitleState &state = titles->byId[idAt(request, 3)];
                          // Prepending keeps the newest comment first, the order in which page 1
                          // sends them.
                          state.added.prepend(madeComment(titles->nextCommentId++, 0, QStringLiteral("sample"), text,
                                                          false, 0, 0, QStringLiteral("همین حالا")));
                          return FakeAnswer::result("null");
                      }});
    routes.push_back({"GET", QStringLiteral("/like_dislike/post/{n}/{s}"), [titles](const FakeRequest &request) {
                          TitleState &state = titles->byId[idAt(request, 4)];
                          const QString action = QString::fromUtf8(segmentAt(request, 5));
                          if (action != QLatin1String("like") && action != QLatin1String("dislike"))
                              return FakeAnswer::json(400, QByteArray(R"({"status":false,"message":"bad vote"})"));
                          // One vote per visitor: a new choice moves it, the same choice keeps it.
                          if (state.userRate != action) {
                              // Takes back the old vote before counting the new one. From 120 and
                              // 8, a like gives 121 and 8, a change to dislike gives 120 and 9,
                              // and a second dislike alters nothing.
                              if (state.userRate == QLatin1String("like"))
                                  --state.likes;
                              else if (state.userRate == QLatin1String("dislike"))
                                  --state.dislikes;
                              (action == QLatin1String("like") ? state.likes : state.dislikes) += 1;
                              state.userRate = action;
                          }
                          return FakeAnswer::result(QByteArray::fromStdString(likeInfo(state).dump()));
                      }});
    routes.push_back({"POST", QStringLiteral("/watchlist/{n}/{s}"), [titles](const FakeRequest &request) {
                          const QByteArray action = segmentAt(request, 4);
                          if (action != "add" && action != "remove")
                              return FakeAnswer::json(400, QByteArray(R"({"status":false,"message":"bad action"})"));
                          // Sets the flag outright, so repeating an add or a remove is harmless.
                          titles->byId[idAt(request, 3)].inWatchlist = action == "add";
                          return FakeAnswer::result("null");
                      }});
    routes.push_back({"POST", QStringLiteral("/post/{n}/save-watch-status"), [titles](const FakeRequest &request) {
                          TitleState &state = titles->byId[idAt(request, 3)];
                          // All three values are replaced together: a field that was not sent
                          // clears the status text or sets its number to 0.
                          state.watchStatus = field(request, "watch_status");
                          state.season = field(request, "season_id").toLongLong();
                          state.episode = field(request, "episode_id").toLongLong();
                          return FakeAnswer::result("null");
                      }});
    return routes;
}
