/*
 * Wires two fake services: one answers the API, the other serves media and pictures. API routes
 * without placeholders are registered directly with on(); those with placeholders become regular
 * expressions in one ordered table, which the fallback handler walks until a method and path both
 * match, or else answers 404. The order of that table decides who answers: the user's lists first,
 * then the title routes, the fixtures and the generated archive. Addresses inside fixture and
 * archive payloads are rewritten to the storage origin, which leads a client from the first
 * service to the second.
 */
#include "sample_endpoints.h"
#include "sample_lists.h"

#include "fake_service.h"
#include "sample_catalogue.h"
#include "sample_search.h"
#include "sample_title_endpoints.h"

#include <QFile>
#include <QRegularExpression>
#include <memory>
#include <vector>

namespace {

struct SampleEndpoint
{
    const char *method;
    // Under "/api". "{n}" stands for one decimal segment (a sign allowed), "{s}" for any one
    // segment; the first line that matches answers.
    const char *route;
    // The "result" payload, a file in tests/support/fixtures; nullptr answers a null result.
    const char *fixture;
};

// One line per endpoint; each answers 200 {"status":true,"message":"","result":<fixture>}.
const std::vector<SampleEndpoint> &sampleEndpoints()
{
    // Order matters among lines with placeholders. "/{s}/{n}" takes any GET of two segments ending
    // in a number, such as /api/ticket/12, so a narrower line of that shape must stand above it to
    // be reached.
    static const std::vector<SampleEndpoint> endpoints = {
        {"GET", "/startup", "startup.json"},
        {"GET", "/home/sections", "home_sections.json"},
        {"GET", "/search_taxonomies", "search_taxonomies.json"},
        {"GET", "/report/departments", "departments.json"},
        {"GET", "/notification", "notifications.json"},
        {"GET", "/subscription/plans", "plans.json"},
        {"GET", "/subscription/gateways", "gateways.json"},
        {"GET", "/subscription/discount_for_all_plans", "discount_prices.json"},
        {"POST", "/subscription/create_payment", "payment.json"},
        {"POST", "/report/create", nullptr},
        // catalogue and titles
        {"GET", "/top-250-movies", "archive_page.json"},
        {"GET", "/top-250-series", "archive_page.json"},
        {"GET", "/lists/{n}/posts", "archive_page.json"},
        // the title page's endpoints are in sample_title_endpoints.cpp
        {"POST", "/save-play-status-data", nullptr},
        {"GET", "/watchlist/list", "archive_page.json"},
        // the watchlist page's removal
        {"POST", "/watchlist/{n}/remove", nullptr},
        {"GET", "/recently_viewed", "play_status.json"},
        {"DELETE", "/recently_viewed/{n}/delete", nullptr},
        // tickets and reports
        {"GET", "/ticket/departments", "departments.json"},
        {"POST", "/ticket/create", "created_ticket.json"},
        {"GET", "/{s}/list", "tickets.json"},
        {"GET", "/{s}/{n}", "ticket_details.json"},
        {"POST", "/{s}/{n}/reply", nullptr},
        // account (POST /login checks the sample credentials, see below)
        {"POST", "/easy-login", "auth_response.json"},
        {"POST", "/login-google", "auth_response.json"},
        {"POST", "/send-otp", nullptr},
        {"POST", "/verify-otp", "auth_response.json"},
        {"POST", "/register", "auth_response.json"},
        {"POST", "/forget", nullptr},
        {"GET", "/logout", nullptr},
        {"GET", "/user/data", "user_data.json"},
        {"POST", "/user/update_password", nullptr},
        {"POST", "/user/update_avatar", "avatar_update.json"},
        {"POST", "/user/update_profile", nullptr},
        {"GET", "/devices", "devices.json"},
        {"DELETE", "/devices/{n}", nullptr},
        {"POST", "/tv-remote-login", "auth_response.json"},
        {"GET", "/dashboard", "dashboard.json"},
        {"GET", "/play_status", "play_status.json"},
        {"GET", "/lists", "user_lists.json"},
        {"POST", "/lists/create", nullptr},
        {"PUT", "/lists/{n}/update", nullptr},
        {"DELETE", "/lists/{n}/delete", nullptr},
        {"PUT", "/lists/{n}/add_post", nullptr},
        {"PUT", "/lists/{n}/remove_post", nullptr},
        {"GET", "/watch_status_posts/{s}", "archive_page.json"},
        {"DELETE", "/watch_status_posts/{s}/{n}/delete", nullptr},
        {"GET", "/request", "requests.json"},
        {"POST", "/request", nullptr},
    };
    return endpoints;
}

// A route with placeholders as a pattern over the raw request path.
QRegularExpression routePattern(const QString &route)
{
    // Escaping comes first, so that the rest of the route is taken literally; it also turns "{n}"
    // into "\{n\}", which is why the replacements look for the escaped form. Anchoring makes the
    // whole path match: "/devices/{n}" accepts /api/devices/3 but not /api/devices/3/x.
    QString pattern = QRegularExpression::escape(QStringLiteral("/api") + route);
    pattern.replace(QStringLiteral("\\{n\\}"), QStringLiteral("-?[0-9]+"));
    pattern.replace(QStringLiteral("\\{s\\}"), QStringLiteral("[^/]+"));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// A route ready for matching. The method must be in upper case, because the request's method is
// upper-cased before the two are compared.
struct PatternRoute
{
    QByteArray method;
    QRegularExpression path;
    FakeHandler answer;
};

// Any archive, with or without a taxonomy term: the generated catalogue, one order per filter.
FakeAnswer archivePage(const FakeRequest &request, const QString &storageOrigin)
{
    // The page number stays out of the key, so all pages of one list share one order and neither
    // repeat nor skip posts. For /api/archive/movies?genre=3&page=2 the key is
    // "/api/archive/movies&genre=3".
    QByteArray key = request.path;
    for (const auto &[name, value] : request.queryItems()) {
        if (name != QLatin1String("page"))
            key += '&' + name.toUtf8() + '=' + value.toUtf8();
    }
    // A request without a page gets the first one. Text that is not a number becomes 0, which
    // sampleArchivePage answers with an empty array.
    const int page = request.queryValue(QStringLiteral("page")).value_or(QStringLiteral("1")).toInt();
    return FakeAnswer::result(sampleWithStorage(sampleArchivePage(QString::fromUtf8(key), page), storageOrigin));
}

FakeAnswer signIn(const FakeRequest &request, const QByteArray &auth)
{
    const auto field = [&request](const QByteArray &name) { return request.part(name).value_or(FakePart()).data; };
    if (field("username") == sampleUsername && field("password") == samplePassword)
        return FakeAnswer::result(auth);
    // A refused sign-in is still HTTP 200; the refusal is in the body's status and message.
    return FakeAnswer::json(200, QByteArray(R"({"status":false,"message":"نام کاربری یا رمز عبور اشتباه است"})"));
}

} // namespace

QStringList installSampleEndpoints(FakeService &api, const QString &storageOrigin)
{
    QStringList missing;
    // Shared with the fallback handler, which keeps the table alive after this function returns.
    auto patterns = std::make_shared<std::vector<PatternRoute>>();
    // Title routes go in ahead of the fixtures, so they win over broad lines such as "/{s}/{n}".
    for (SampleRoute &route : sampleTitleRoutes(storageOrigin))
        patterns->push_back({route.method, routePattern(route.route), std::move(route.answer)});
    for (const SampleEndpoint &endpoint : sampleEndpoints()) {
        QByteArray result = "null";
        if (endpoint.fixture) {
            const QString name = QString::fromUtf8(endpoint.fixture);
            if (!fixtureExists(name)) {
                // An absent fixture does not stop the set-up: its route is left out and its name
                // is returned for the caller to report.
                missing.append(name);
                continue;
            }
            result = sampleWithStorage(fixture(name), storageOrigin);
        }
        const QString route = QString::fromUtf8(endpoint.route);
        // The answer is built once here, and every request gets a copy of it.
        if (route.contains(QLatin1Char('{')))
            patterns->push_back({endpoint.method, routePattern(route),
                                 [answer = FakeAnswer::result(result)](const FakeRequest &) { return answer; }});
        else
            api.on(endpoint.method, route, FakeAnswer::result(result));
    }
    // Both forms are needed, since "{s}" stops at a slash and cannot cover a term after it.
    for (const char *route : {"/archive/{s}/{n}", "/archive/{s}"}) {
        patterns->push_back(
            {"GET", routePattern(QString::fromLatin1(route)),
             [storageOrigin](const FakeRequest &request) { return archivePage(request, storageOrigin); }});
    }
    // Search: the catalogue filtered by the query and a few of the filters.
    installSampleSearch(api, storageOrigin);
    // The user's lists, kept for the run; they answer before the fixtures of those routes.
    const std::shared_ptr<SampleListStore> lists = sampleListStore(storageOrigin);
    std::vector<PatternRoute> listPatterns;
    for (SampleRoute &route : lists->routes()) {
        // The body does not use lists; capturing it keeps the store alive for as long as the
        // handler that works on it.
        FakeHandler handler = [lists, answer = std::move(route.answer)](const FakeRequest &request) {
            return answer(request);
        };
        if (route.route.contains(QLatin1Char('{')))
            listPatterns.push_back({route.method, routePattern(route.route), std::move(handler)});
        else
            api.on(route.method, route.route, std::move(handler));
    }
    // Inserting them as one block at the front keeps their order among themselves.
    patterns->insert(patterns->begin(), listPatterns.begin(), listPatterns.end());

    const QByteArray auth = fixture(QStringLiteral("auth_response.json"));
    api.on("POST", QStringLiteral("/login"), [auth](const FakeRequest &request) { return signIn(request, auth); });
    api.setFallback([patterns](const FakeRequest &request) {
        const QString path = QString::fromUtf8(request.path);
        for (const PatternRoute &route : *patterns) {
            // The method is part of the match, so a GET and a DELETE of the same path can have
            // separate entries.
            if (route.method == request.method.toUpper() && route.path.match(path).hasMatch())
                return route.answer(request);
        }
        return FakeAnswer::json(404, QByteArrayLiteral("{\"status\":false,\"message\":\"no such endpoint\"}"));
    });
    return missing;
}

// A media file answered as a file host does: a single "bytes=" range gets 206 with its
// Content-Range, one past the end 416; no range, or one this host does not read (several
// ranges, another unit), gets the whole file.
namespace {
FakeAnswer mediaAnswer(const FakeRequest &request, const QByteArray &media)
{
    const qint64 size = media.size();
    const QByteArray whole = "bytes */" + QByteArray::number(size);
    const std::optional<QByteArray> range = request.header("Range");
    // Either number may be empty, and a comma fails the match, which is how several ranges end up
    // with the whole file. So does "bytes=-", where both are empty.
    static const QRegularExpression single(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const QRegularExpressionMatch match =
        range ? single.match(QString::fromLatin1(range->trimmed())) : QRegularExpressionMatch();
    if (!match.hasMatch() || (match.capturedLength(1) == 0 && match.capturedLength(2) == 0))
        return FakeAnswer::bytes(200, media, "video/x-matroska").withHeader("Accept-Ranges", "bytes");
    bool firstOk = true;
    bool lastOk = true;
    qint64 first = match.capturedView(1).toLongLong(&firstOk);
    qint64 last = match.capturedView(2).toLongLong(&lastOk);
    // With a size of 1000, "bytes=-200" reads 200 into last and becomes 800 to 999. A count above
    // the size starts at 0. The empty first number failed to parse, so the validity of the count
    // takes its place.
    if (match.capturedLength(1) == 0) {
        // The last n bytes.
        firstOk = lastOk;
        first = std::max<qint64>(0, size - last);
        // An open end, or one past the file, is cut to the last byte: with a size of 1000,
        // "bytes=900-" and "bytes=900-5000" both give 900 to 999. An end too large for 64 bits is
        // treated alike.
        last = size - 1;
    } else if (match.capturedLength(2) == 0 || !lastOk || last >= size) {
        last = size - 1;
    }
    if (!firstOk || first >= size || first > last)
        return FakeAnswer::text(416, "range not satisfiable").withHeader("Content-Range", whole);
    // Both ends are inclusive, hence the + 1: 0 to 99 is 100 bytes.
    return FakeAnswer::bytes(206, media.mid(first, last - first + 1), "video/x-matroska")
        .withHeader("Accept-Ranges", "bytes")
        .withHeader("Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                                         + QByteArray::number(size));
}
} // namespace

void installSampleStorage(FakeService &storage, const QString &mediaFile)
{
    QByteArray media;
    QFile clip(mediaFile);
    if (!mediaFile.isEmpty() && clip.open(QIODevice::ReadOnly))
        media = clip.readAll();
    // Without a readable, non-empty clip, 1 MiB of computed bytes stands in. The values repeat
    // only every 251 bytes, so a range cut at a slightly wrong offset differs from the right one.
    if (media.isEmpty()) {
        media.resize(1 << 20);
        for (qsizetype n = 0; n < media.size(); ++n)
            media[n] = char(n * 31 % 251);
    }
    storage.setFallback([media](const FakeRequest &request) {
        const QString path = QString::fromUtf8(request.path);
        // Every name under /media/ gets the same bytes.
        if (path.startsWith(QStringLiteral("/media/")))
            return mediaAnswer(request, media);
        const QByteArray image = sampleImage(path);
        if (image.isEmpty())
            return FakeAnswer::text(404, "no such file");
        return FakeAnswer::bytes(200, image, "image/jpeg").withHeader("Cache-Control", "max-age=86400");
    });
}

// Fixture addresses name "http://127.0.0.1/img/..." and ".../media/..."; the sample service
// serves those from its own storage origin.
QByteArray sampleWithStorage(QByteArray json, const QString &storageOrigin)
{
    if (storageOrigin.isEmpty())
        return json;
    const QByteArray origin = storageOrigin.toUtf8();
    // The search text includes the opening quote, so only a JSON string that begins with the
    // address changes; one that mentions it further in is left alone.
    json.replace("\"http://127.0.0.1/img/", "\"" + origin + "/img/");
    json.replace("\"http://127.0.0.1/media/", "\"" + origin + "/media/");
    return json;
}
