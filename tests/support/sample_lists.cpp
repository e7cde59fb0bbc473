/*
 * Serves the list endpoints from one in-memory vector. A request enters through the fallback set
 * by install() or a handler from routes(), and both hand it to answer(), which matches the path,
 * changes or reads the store and wraps the outcome. An empty optional means the path or method was
 * not taken, and the two callers turn that into a 404. Hidden ids are kept beside the lists, so a
 * created list can exist without being listed.
 */
#include "sample_lists.h"

#include "sample_catalogue.h"
#include "sample_endpoints.h"

#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

constexpr int pageSize = 20;

// Callers pass nullptr for changes that return no data, which dumps as the JSON text null.
FakeAnswer ok(const nlohmann::json &result) { return FakeAnswer::result(QByteArray::fromStdString(result.dump())); }

// A refusal travels as HTTP 200 with a false status, so a client has to read the body to notice
// it.
FakeAnswer refused(const char *message)
{
    return FakeAnswer::json(200, nlohmann::json{{"status", false}, {"message", message}});
}

int pageOf(const FakeRequest &request)
{
    // A missing page counts as 1. Text that is no number converts to 0, and max() lifts that and
    // negative numbers to 1.
    return std::max(1, request.queryValue(QStringLiteral("page")).value_or(QStringLiteral("1")).toInt());
}

// Page 2 covers indexes 20 to 39, and a page past the end is empty. The page must be at least 1,
// which pageOf() ensures.
template<class T> std::vector<T> slice(const std::vector<T> &all, int page)
{
    std::vector<T> out;
    for (size_t at = size_t(page - 1) * pageSize; at < all.size() && out.size() < pageSize; ++at)
        out.push_back(all[at]);
    return out;
}

// Gives 0 for a body that is no object, lacks post_id or holds it as anything but an integer, such
// as "1000" in quotes. Both callers refuse ids below 1, so 0 serves as the invalid mark.
qint64 postIdOf(const FakeRequest &request)
{
    const nlohmann::json body = request.json();
    if (!body.is_object() || !body.contains("post_id") || !body["post_id"].is_number_integer())
        return 0;
    return body["post_id"].get<qint64>();
}

} // namespace

// The pointer goes into the vector, so adding or erasing a list can leave it dangling.
const SampleListStore::List *SampleListStore::find(qint64 id) const
{
    for (const List &list : lists) {
        if (list.id == id)
            return &list;
    }
    return nullptr;
}

SampleListStore::List *SampleListStore::findMutable(qint64 id) { return const_cast<List *>(find(id)); }

// Filters before the caller slices, so hidden lists take no place in a page. They still answer the
// routes that name their id.
std::vector<SampleListStore::List> SampleListStore::shown() const
{
    std::vector<List> out;
    for (const List &list : lists) {
        if (!m_hidden.contains(list.id))
            out.push_back(list);
    }
    return out;
}

std::optional<FakeAnswer> SampleListStore::answer(const FakeRequest &request)
{
    // The pattern must cover the whole path. Group 1 is the id and group 2 the action; both stay
    // empty for the plain listing and for "/create".
    static const QRegularExpression listRoute(QRegularExpression::anchoredPattern(
        QStringLiteral("/api/lists(?:/(\\d+)/(posts|update|delete|add_post|remove_post)|/create)?")));
    const QRegularExpressionMatch match = listRoute.match(QString::fromUtf8(request.path));
    if (!match.hasMatch())
        return std::nullopt;
    const QByteArray method = request.method.toUpper();
    const QString action = match.captured(2);
    const qint64 id = match.captured(1).toLongLong();

    // Has to come before the empty-action branch, since "/create" captures no action and would be
    // taken for the listing.
    if (request.path.endsWith("/create")) {
        if (method != "POST")
            return std::nullopt;
        if (refuseCreate)
            return refused("ساخت لیست ممکن نشد");
        List list;
        // The id is used up even when the list stays hidden. A form part that was not sent leaves
        // its text empty.
        list.id = nextId++;
        list.title = QString::fromUtf8(request.part("title").value_or(FakePart()).data);
        list.content = QString::fromUtf8(request.part("content").value_or(FakePart()).data);
        if (!createdShown)
            m_hidden.insert(list.id);
        if (newestFirst)
            lists.insert(lists.begin(), list);
        else
            lists.push_back(list);
        // The new id is not sent back; a client learns it from GET /lists.
        return ok(nullptr);
    }
    if (action.isEmpty()) {
        if (method != "GET")
            return std::nullopt;
        nlohmann::json page = nlohmann::json::array();
        for (const List &list : slice(shown(), pageOf(request))) {
            nlohmann::json items = nlohmann::json::array();
            for (qint64 post : list.posts)
                items.push_back(post);
            // The list id goes out as a string but the post ids as numbers, and posts_count is the
            // full count, not one page's.
            page.push_back({{"ID", std::to_string(list.id)},
                            {"title", list.title.toStdString()},
                            {"content", list.content.toStdString()},
                            {"created_at", "1403/05/01"},
                            {"items_id", items},
                            {"posts_count", list.posts.size()}});
        }
        return ok(page);
    }
    List *list = findMutable(id);
    // A list the store does not hold has no titles, and changes to it change nothing.
    if (!list)
        return action == QLatin1String("posts") ? ok(nlohmann::json::array()) : ok(nullptr);
    if (action == QLatin1String("posts") && method == "GET") {
        nlohmann::json page = nlohmann::json::array();
        // Without a postJson callback, post 1000 becomes id 1000 with the title "T1000".
        for (qint64 post : slice(list->posts, pageOf(request)))
            page.push_back(postJson ? postJson(post)
                                    : nlohmann::json{{"id", post}, {"title", "T" + std::to_string(post)}});
        return ok(page);
    }
    if (action == QLatin1String("update") && method == "PUT") {
        const nlohmann::json body = request.json();
        if (body.is_object()) {
            // A key absent from the body keeps the stored text, so a title can change alone.
            list->title = QString::fromStdString(body.value("title", list->title.toStdString()));
            list->content = QString::fromStdString(body.value("content", list->content.toStdString()));
        }
        return ok(nullptr);
    }
    if (action == QLatin1String("delete") && method == "DELETE") {
        // Compares with the captured id, not through the list pointer, because erasing moves the
        // elements it points into.
        std::erase_if(lists, [id](const List &held) { return held.id == id; });
        return ok(nullptr);
    }
    if (action == QLatin1String("add_post") && method == "PUT") {
        const qint64 post = postIdOf(request);
        if (post < 1 || refuseAdd.contains(post))
            return refused("افزودن ممکن نشد");
        // Adding a post already held succeeds and keeps a single entry in its old place.
        if (std::find(list->posts.begin(), list->posts.end(), post) == list->posts.end())
            list->posts.push_back(post);
        return ok(nullptr);
    }
    if (action == QLatin1String("remove_post") && method == "PUT") {
        const qint64 post = postIdOf(request);
        if (post < 1 || refuseRemove.contains(post))
            return refused("حذف ممکن نشد");
        // Removing a post the list does not hold also succeeds.
        std::erase(list->posts, post);
        return ok(nullptr);
    }
    return std::nullopt;
}

void SampleListStore::install(FakeService &api)
{
    // Captures the bare this pointer, so the store must outlive the service's use of the fallback.
    api.setFallback([this](const FakeRequest &request) {
        if (std::optional<FakeAnswer> answered = answer(request))
            return *answered;
        return FakeAnswer::json(404, QByteArray(R"({"status":false,"message":"no such endpoint"})"));
    });
}

std::vector<SampleRoute> SampleListStore::routes()
{
    std::vector<SampleRoute> out;
    // Also holds only this: whoever keeps the routes must keep the store alive. The patterns below
    // omit "/api", while answer() expects it in the request path.
    const auto handler = [this](const FakeRequest &request) {
        return answer(request).value_or(
            FakeAnswer::json(404, QByteArray(R"({"status":false,"message":"no such endpoint"})")));
    };
    out.push_back({"GET", QStringLiteral("/lists"), handler});
    out.push_back({"POST", QStringLiteral("/lists/create"), handler});
    out.push_back({"GET", QStringLiteral("/lists/{n}/posts"), handler});
    out.push_back({"PUT", QStringLiteral("/lists/{n}/update"), handler});
    out.push_back({"DELETE", QStringLiteral("/lists/{n}/delete"), handler});
    out.push_back({"PUT", QStringLiteral("/lists/{n}/add_post"), handler});
    out.push_back({"PUT", QStringLiteral("/lists/{n}/remove_post"), handler});
    return out;
}

std::shared_ptr<SampleListStore> sampleListStore(const QString &storageOrigin)
{
    auto store = std::make_shared<SampleListStore>();
    // The origin is captured by value because the callback outlives this call. Addresses are
    // rewritten in the serialised text, which is then parsed back.
    store->postJson = [storageOrigin](qint64 id) {
        const QByteArray json =
            sampleWithStorage(QByteArray::fromStdString(samplePostJson(int(id)).dump()), storageOrigin);
        return nlohmann::json::parse(json.toStdString());
    };
    store->lists = {
        {7,
         QStringLiteral("آخر هفته"),
         QStringLiteral("فیلم‌های سبک برای جمعه"),
         {1000, 1001, 1002, 1003, 1004}},
        {8, QStringLiteral("سریال‌های جنایی"), QString(), {1010, 1011}},
        {9, QStringLiteral("خالی"), QStringLiteral("هنوز چیزی اضافه نشده"), {}},
    };
    // Starts above the ids 7 to 9 used here, so created lists cannot collide with them.
    store->nextId = 20;
    return store;
}
