/*
 * Runs the models' JSON converters over fixtures, changed fixtures and inline JSON, and compares
 * the outcome as text. A describe() overload flattens a model into a map from dotted keys to text,
 * and a table maps a converter's name to a function that parses and then describes. One
 * data-driven test looks up the converter a row names, runs it, and checks either the fields the
 * row lists or the exact text of the type error. Smaller tests cover writing models back to JSON,
 * the order of home sections and copying a user list. The keys made in describe() are the same
 * ones the rows use, so renaming one means changing the rows too.
 */
#include "model_fields.h"

#include "data/remote/model/app/department.h"
#include "data/remote/model/app/notification.h"
#include "data/remote/model/app/plan.h"
#include "data/remote/model/app/startup_data.h"
#include "data/remote/model/app/ticket.h"
#include "data/remote/model/app/vip_info.h"
#include "data/remote/model/comment/comment.h"
#include "data/remote/model/user/device.h"
#include "data/remote/model/user/play_status.h"
#include "data/remote/model/user/request.h"
#include "data/remote/model/user/user_data.h"
#include "data/remote/model/user/user_list.h"
#include "data/remote/model/videos/genre.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/post_details.h"
#include "data/remote/model/videos/taxonomy.h"

#include <QtTest>
#include <functional>

namespace {

Fields describe(const Post &p)
{
    return {{"id", shown(p.id)},
            {"title", p.title},
            {"faTitle", p.faTitle},
            {"thumbnail", p.thumbnail},
            {"bgThumbnail", p.bgThumbnail},
            {"imdbRate", p.imdbRate},
            {"hasDubbed", shown(p.hasDubbed)},
            {"genresId", shown(p.genresId)},
            {"years", shown(p.years)},
            {"summary", p.summary},
            {"releaseYear", p.releaseYear()}};
}

Fields describe(const Genre &g)
{
    return {{"id", shown(g.id)},
            {"name", g.name},
            {"link", g.link},
            {"icon", g.icon},
            {"backgroundUrl", g.backgroundUrl},
            {"count", shown(g.count)}};
}

Fields describe(const Taxonomy &t) { return {{"id", shown(t.id)}, {"name", t.name}}; }
Fields describe(const Country &c) { return {{"name", c.name}, {"link", c.link}}; }

// A nested list adds "countries.count" and one group per element, such as "countries.2.name", so
// rows can check the size and single entries separately.
Fields describe(const SearchTaxonomies &s)
{
    Fields f;
    nestList(f, "countries", s.countries, [](const Taxonomy &t) { return describe(t); });
    nestList(f, "languages", s.languages, [](const Taxonomy &t) { return describe(t); });
    nestList(f, "ageRates", s.ageRates, [](const Taxonomy &t) { return describe(t); });
    nestList(f, "networks", s.networks, [](const Taxonomy &t) { return describe(t); });
    return f;
}

// Shows posts by id where a row cares about which posts there are and their order, not about their
// fields.
QString ids(const QList<Post> &posts)
{
    QList<qint64> list;
    for (const Post &p : posts)
        list.append(p.id);
    return shown(list);
}

// A section holds one of several kinds, and as<T>() gives null for the others, so the first match
// decides. The "kind" text is made up here for the rows; a kind not handled would leave the map
// empty.
Fields describe(const HomeSection &section)
{
    Fields f;
    if (const auto *list = section.as<ListSection>()) {
        f = {{"kind", "list"},
             {"name", list->name},
             {"taxonomy", shown(list->taxonomy)},
             {"taxonomyId", shown(list->taxonomyId)},
             {"miniSerial", shown(list->miniSerial)},
             {"broadcastStatus", shown(list->broadcastStatus)},
             {"dlboxType", list->dlboxType},
             {"postType", shown(list->postType)},
             {"orderBy", list->orderBy},
             {"free", shown(list->free)},
             {"shouldDubbed", shown(list->shouldDubbed)},
             {"posts", ids(list->posts)}};
        // Posts appear twice: as ids under "posts" for checking the order, and in full under
        // "post" for checking fields.
        nestList(f, "post", list->posts, [](const Post &p) { return describe(p); });
    } else if (const auto *genres = section.as<GenresSection>()) {
        f = {{"kind", "genres"}, {"name", genres->name}};
    } else if (const auto *single = section.as<SingleSection>()) {
        f = {{"kind", "single"}, {"faPlotMovie", single->post.faPlotMovie}, {"titleMovie", single->post.titleMovie}};
        // The wrapper carries a details-like object that in turn holds the plain post, and the
        // nested keys describe that inner post.
        nest(f, "post", describe(single->post.post));
    } else if (const auto *slider = section.as<SliderSection>()) {
        f = {{"kind", "slider"}};
        // Time and summary belong to the slider entry, while the post sits one level deeper, which
        // gives keys such as "0.item.0.post.id".
        nestList(f, "item", slider->posts, [](const SliderPost &p) {
            Fields item{{"time", p.time}, {"summary", p.summary}};
            nest(item, "post", describe(p.post));
            return item;
        });
    } else if (section.is<NoticesSection>()) {
        f = {{"kind", "notices"}};
    }
    return f;
}

// Collects the kinds into one field, so a row can check the whole order at once, for example
// kinds=[slider,list].
Fields describe(const QList<HomeSection> &sections)
{
    Fields f;
    QStringList kinds;
    for (const HomeSection &s : sections)
        kinds.append(describe(s).value("kind"));
    f.insert("kinds", shown(kinds));
    // The empty prefix puts the elements at the top level, so the second section's name is found
    // under "1.name".
    nestList(f, QString(), sections, [](const HomeSection &s) { return describe(s); });
    return f;
}

Fields describe(const LikeInfo &l)
{
    return {{"likes", shown(l.likes)}, {"dislikes", shown(l.dislikes)}, {"likePercent", shown(l.likePercent)}};
}

Fields describe(const Metadata &m)
{
    return {{"id", shown(m.id)}, {"name", m.name}, {"avatar", m.avatar}, {"type", m.type}};
}

Fields describe(const PostDetails &p)
{
    Fields f{{"id", shown(p.id)},
             {"title", p.title},
             {"faTitle", p.faTitle},
             {"link", p.link},
             {"bgThumbnail", p.bgThumbnail},
             {"imdbRate", p.imdbRate},
             {"imdbVotes", shown(p.imdbVotes)},
             {"hasDubbed", shown(p.hasDubbed)},
             {"hasSubtitle", shown(p.hasSubtitle)},
             {"summary", p.summary},
             {"postType", p.postType},
             {"moviesDlbox", p.moviesDlbox ? QStringLiteral("box") : QStringLiteral("<none>")},
             {"seriesDlbox", p.seriesDlbox ? QString::number(p.seriesDlbox->size()) : QStringLiteral("<none>")},
             {"likeInfo", p.likeInfo ? QStringLiteral("info") : QStringLiteral("<none>")},
             {"isInWatchlist", shown(p.isInWatchlist)},
             {"relatedPosts", ids(p.relatedPosts)},
             {"watchStatus", p.watchStatus},
             {"watchSeasonId", shown(p.watchSeasonId)},
             {"watchEpisodeId", shown(p.watchEpisodeId)},
             {"userRate", shown(p.userRate)},
             {"time", shown(p.time)},
             {"genresId", shown(p.genresId)},
             {"type", p.type},
             {"isSeries", shown(p.isSeries())},
             {"getTime", p.getTime()}};
    // The nested keys exist only when the likes do. A row that names one for a title without likes
    // fails on the absent key instead of matching an empty text.
    if (p.likeInfo)
        nest(f, "likeInfo", describe(*p.likeInfo));
    nestList(f, "agents", p.agents, [](const Metadata &m) { return describe(m); });
    if (p.seriesDlbox) {
        nestList(f, "season", *p.seriesDlbox, [](const Season &s) {
            // A season is reduced to its name and episode count.
            return Fields{{"name", s.name}, {"episodes", shown(s.items.getEpisodesCount())}};
        });
    }
    return f;
}

Fields describe(const Comment &c)
{
    Fields f{{"id", shown(c.id)},
             {"content", c.content},
             {"author", c.author},
             {"hasSpoil", shown(c.hasSpoil)},
             {"parentId", shown(c.parentId)},
             {"convertedCreatedAt", c.convertedCreatedAt}};
    nest(f, "likeInfo", describe(c.likeInfo));
    return f;
}

Fields describe(const VipInfo &v)
{
    return {{"haveVip", shown(v.haveVip)}, {"days", shown(v.days)}, {"percentage", shown(v.percentage)}};
}

// The two update flags are shown with the fields that come from the server, although has_update is
// not written back by toJson.
Fields describe(const AppVersion &v)
{
    return {{"version", shown(v.version)},
            {"requiresVersion", shown(v.requiresVersion)},
            {"versionName", v.versionName},
            {"description", v.description},
            {"directDownloadLink", v.directDownloadLink},
            {"playstoreDownloadLink", v.playstoreDownloadLink},
            {"hasUpdate", shown(v.hasUpdate)},
            {"forceUpdate", shown(v.forceUpdate)}};
}

Fields describe(const AboutUs &a)
{
    return {{"about", a.about}, {"instagramPage", a.instagramPage}, {"telegramChannel", a.telegramChannel}};
}

// The version, about and VIP parts are plain members and not optionals, so they are described even
// when the answer lacked them.
Fields describe(const StartupData &s)
{
    Fields f{{"promotions", ids(s.promotions)},
             {"supportLink", s.supportLink},
             {"isAuth", shown(s.isAuth)},
             {"haveUnreadNotif", shown(s.haveUnreadNotif)}};
    nestList(f, "genres", s.genres, [](const Genre &g) { return describe(g); });
    nest(f, "version", describe(s.version));
    nest(f, "aboutUs", describe(s.aboutUs));
    nest(f, "vipInfo", describe(s.vipInfo));
    return f;
}

Fields describe(const Plan &p)
{
    return {{"id", shown(p.id)},
            {"name", p.name},
            {"price", shown(p.price)},
            {"discountPrice", shown(p.discountPrice)},
            {"iconUrl", p.iconUrl},
            {"days", shown(p.days)},
            {"isDefault", shown(p.isDefault)}};
}

Fields describe(const PlanDiscountPrice &p) { return {{"id", shown(p.id)}, {"price", shown(p.price)}}; }

Fields describe(const Gateway &g)
{
    return {{"id", shown(g.id)}, {"slug", g.slug}, {"name", g.name}, {"icon", g.icon}, {"type", g.type}};
}

Fields describe(const Notification &n)
{
    return {{"title", n.title}, {"content", n.content}, {"diffTime", shown(n.diffTime)}, {"isNew", shown(n.isNew)}};
}

Fields describe(const Department &d) { return {{"id", shown(d.id)}, {"name", d.name}}; }

// The VIP part is optional here, unlike at start-up, so a marker shows whether it exists before
// its fields are added.
Fields describe(const UserData &u)
{
    Fields f{{"avatar", u.avatar},
             {"username", u.username},
             {"email", u.email},
             {"firstName", u.firstName},
             {"lastName", u.lastName},
             {"nickname", u.nickname},
             {"phone", u.phone},
             {"city", u.city},
             {"description", u.description},
             {"vipInfo", u.vipInfo ? QStringLiteral("info") : QStringLiteral("<none>")}};
    if (u.vipInfo)
        nest(f, "vipInfo", describe(*u.vipInfo));
    return f;
}

Fields describe(const AuthResponse &a) { return {{"apiKey", a.apiKey}, {"deviceLimit", shown(a.deviceLimit)}}; }

Fields describe(const Dashboard &d)
{
    return {{"specialDomain", d.specialDomain},
            {"avatar", d.avatar},
            {"vipTime", shown(d.vipTime)},
            {"vipTimePercentage", shown(d.vipTimePercentage)},
            {"vipEndDate", d.vipEndDate},
            {"registeredAt", d.registeredAt},
            {"requestsCount", shown(d.requestsCount)},
            {"listsCount", shown(d.listsCount)},
            {"commentsCount", shown(d.commentsCount)},
            {"favoritesCount", shown(d.favoritesCount)},
            {"watchingCount", shown(d.watchingCount)},
            {"notWatchedCount", shown(d.notWatchedCount)},
            {"watchedCount", shown(d.watchedCount)},
            {"devicesCount", shown(d.devicesCount)}};
}

Fields describe(const Device &d) { return {{"name", d.name}, {"type", d.type}, {"isCurrent", shown(d.isCurrent)}}; }

// The post's fields are read from the same JSON object as the progress fields, though they are
// kept in a nested post.
Fields describe(const PlayStatus &p)
{
    Fields f{{"remainingTime", p.remainingTime}, {"watchPercentage", shown(p.watchPercentage)}};
    nest(f, "post", describe(p.post));
    return f;
}

// Shows the post id as received next to the number worked out from it, and the submitted flag,
// which depends on the status text.
Fields describe(const Request &r)
{
    return {{"id", shown(r.id)},
            {"title", r.title},
            {"postId", r.postId},
            {"status", r.status},
            {"message", r.message},
            {"createdAt", r.createdAt},
            {"linkedPostId", shown(r.linkedPostId())},
            {"isSubmitted", shown(r.isSubmitted())}};
}

// The title goes through shown() because it can be absent, which has to look different from an
// empty title.
Fields describe(const Ticket &t)
{
    return {{"id", shown(t.id)},          {"title", shown(t.title)},  {"department", shown(t.department)},
            {"statusName", t.statusName}, {"createdAt", t.createdAt}, {"updatedAt", t.updatedAt}};
}

// The support flag is computed from the type text, so both are shown.
Fields describe(const TicketReply &r)
{
    return {{"content", r.content},
            {"type", r.type},
            {"createdAt", shown(r.createdAt)},
            {"name", shown(r.name)},
            {"isFromSupport", shown(r.isFromSupport())}};
}

Fields describe(const TicketDetails &d)
{
    Fields f;
    nest(f, "ticket", describe(d.ticket));
    nestList(f, "replies", d.replies, [](const TicketReply &r) { return describe(r); });
    return f;
}

// Thumbnails, background and count can come from several places in the answer; what is shown is
// the value left after those fallbacks.
Fields describe(const UserList &l)
{
    return {{"id", shown(l.id)},
            {"title", l.title},
            {"content", l.content},
            {"createdAt", l.createdAt},
            {"itemsId", shown(l.itemsId)},
            {"thumbnails", shown(l.thumbnails)},
            {"background", l.background},
            {"postsCount", shown(l.postsCount)},
            {"needsThumbnailFetch", shown(l.needsThumbnailFetch())}};
}

using Converter = std::function<Fields(const Json &)>;

// An object converter: the model's fromJson on one object.
template<class Model> Converter object(Model (*fromJson)(const Json &))
{
    // The describe overload is chosen by the model type. A plain lookup inside a template sees
    // just what is declared above it, so an overload for a new model belongs before this point.
    return [fromJson](const Json &json) { return describe(fromJson(json)); };
}

// A list converter as the services apply it: every element an object, in order.
template<class Model> Converter list(Model (*fromJson)(const Json &))
{
    return [fromJson](const Json &json) {
        // The whole answer is checked first and is named "result" in the error, as no key exists
        // at this level.
        if (!json.is_array())
            throw JsonTypeError(QStringLiteral("result"), QStringLiteral("list"), json);
        QList<Model> items;
        for (std::size_t i = 0; i < json.size(); ++i) {
            // An element that is not an object stops the conversion before the model sees it, and
            // the error carries its index, as in "result[0]".
            if (!json[i].is_object())
                throw JsonTypeError(JsonRules::elementKey("result", i), QStringLiteral("object"), json[i]);
            items.append(fromJson(json[i]));
        }
        Fields f;
        // Elements land at the top level, so rows use "count" and keys such as "0.id".
        nestList(f, QString(), items, [](const Model &m) { return describe(m); });
        return f;
    };
}

// Looks converters up by the name a row gives. A name may stand for one object, for a list of
// them, or for a second way of reading the same model, as with the two readers of Post.
const QHash<QString, Converter> &converters()
{
    // Built on the first call and kept for the rest of the run, which lets the function return a
    // reference.
    static const QHash<QString, Converter> table{
        {"Post", object(&Post::fromJson)},
        {"Post.parsePost", object(&Post::parsePost)},
        {"posts", list(&Post::fromJson)},
        {"HomeSection", [](const Json &j) { return describe(HomeSection::createFromJson(j)); }},
        {"ListSection", [](const Json &j) { return describe(HomeSection(ListSection::fromJson(j))); }},
        {"Genre", object(&Genre::fromJson)},
        {"Taxonomy", object(&Taxonomy::fromJson)},
        {"Country", object(&Country::fromJson)},
        {"SearchTaxonomies", object(&SearchTaxonomies::fromJson)},
        {"PostDetails", object(&PostDetails::fromJson)},
        {"LikeInfo", object(&LikeInfo::fromJson)},
        {"comments", list(&Comment::fromJson)},
        {"StartupData", object(&StartupData::fromJson)},
        {"AppVersion", object(&AppVersion::fromJson)},
        {"VipInfo", object(&VipInfo::fromJson)},
        {"plans", list(&Plan::fromJson)},
        {"Plan", object(&Plan::fromJson)},
        {"discountPrices", list(&PlanDiscountPrice::fromJson)},
        {"gateways", list(&Gateway::fromJson)},
        {"Gateway", object(&Gateway::fromJson)},
        {"notifications", list(&Notification::fromJson)},
        {"departments", list(&Department::fromJson)},
        {"Department", object(&Department::fromJson)},
        {"UserData", object(&UserData::fromJson)},
        {"AuthResponse", object(&AuthResponse::fromJson)},
        {"Dashboard", object(&Dashboard::fromJson)},
        {"devices", list(&Device::fromJson)},
        {"playStatus", list(&PlayStatus::fromJson)},
        {"requests", list(&Request::fromJson)},
        {"Request", object(&Request::fromJson)},
        {"tickets", list(&Ticket::fromJson)},
        {"Ticket", object(&Ticket::fromJson)},
        {"TicketReply", object(&TicketReply::fromJson)},
        {"TicketDetails", object(&TicketDetails::fromJson)},
        {"userLists", list(&UserList::fromJson)},
        {"UserList", object(&UserList::fromJson)},
    };
    return table;
}

} // namespace

// Holds the conversion table test and a few direct tests of writing and copying. It has no fields,
// so the order of the slots does not matter to their results.
class TestModels : public QObject
{
    Q_OBJECT

private slots:
    void convert_data();
    void convert();
    void toJsonRoundTrip_data();
    void toJsonRoundTrip();
    void toJsonKeys();
    void homeSectionsFixtureOrder();
    void userListCopyWith();
};

// Each row: a converter over an input (a fixture, a patched fixture or inline JSON), and either
// the fields it must give ("field=text") or the error text it must fail with.
void TestModels::convert_data()
{
    // The columns are the converter's name, the input, the expected fields and the expected error.
    // A row fills one of the last two.
    QTest::addColumn<QString>("converter");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("error");

    // Leaves the error empty, which is how the test knows that the conversion must succeed. Fields
    // that are not listed go unchecked.
    const auto ok = [](const char *name, const char *converter, const char *input, QStringList expected) {
        QTest::newRow(name) << QString::fromUtf8(converter) << QString::fromUtf8(input) << expected << QString();
    };
    // Leaves the fields empty and gives the complete error text, so the wording of the message is
    // part of the check.
    const auto fails = [](const char *name, const char *converter, const char *input, const char *error) {
        QTest::newRow(name) << QString::fromUtf8(converter) << QString::fromUtf8(input) << QStringList()
                            << QString::fromUtf8(error);
    };

    // Post, as list answers read it.
    ok("post fixture page", "posts", "@archive_page.json",
       {"count=8", "0.id=101", "0.faTitle=باغ خاموش", "0.imdbRate=7.8", "0.genresId=[2,6]", "0.releaseYear=2019",
        "0.thumbnail=http://127.0.0.1/img/poster-101.jpg", "1.imdbRate=6.9", "2.imdbRate=8.0",
        "3.imdbRate=", "4.releaseYear=0",
        "4.summary=داستان کوچه‌ای قدیمی که هر شب فانوس‌هایش خودبه‌خود روشن می‌شوند.",
        "5.hasDubbed=true"});
    // An empty object is valid: missing keys become 0, false, empty text or empty lists.
    ok("post empty object", "Post", "{}",
       {"id=0", "title=", "imdbRate=", "hasDubbed=false", "genresId=[]", "years=[]", "summary=", "releaseYear=0"});
    ok("post rate 7.5", "Post", R"({"imdb_rate":7.5})", {"imdbRate=7.5"});
    // The rate is kept as text in the form of the JSON number, so 7.0 stays "7.0" while the
    // integer below gives "7".
    ok("post rate 7.0", "Post", R"({"imdb_rate":7.0})", {"imdbRate=7.0"});
    ok("post rate 7", "Post", R"({"imdb_rate":7})", {"imdbRate=7"});
    ok("post rate null", "Post", R"({"imdb_rate":null})", {"imdbRate="});
    ok("post summary falls back", "Post", R"({"fa_plot_movie":"x"})", {"summary=x"});
    // The fallback is used for a missing or null summary. An empty text is a value and blocks it.
    ok("post empty summary wins", "Post", R"({"summary":"","fa_plot_movie":"x"})", {"summary="});
    ok("post null summary falls back", "Post", R"({"summary":null,"fa_plot_movie":"x"})", {"summary=x"});
    // The summary takes a number and turns it into text, unlike the stricter keys below.
    ok("post summary text form", "Post", R"({"summary":5})", {"summary=5"});
    // The first year in the list is the release year.
    ok("post years", "Post", R"({"years":[2019,2020]})", {"releaseYear=2019"});
    ok("post genres null", "Post", R"({"genres_id":null})", {"genresId=[]"});
    // Lists are checked element by element, and the index of the wrong one is part of the message.
    // The text "3" is not turned into a number.
    fails("post genres as texts", "Post", R"({"genres_id":["3"]})", "genres_id[0]: expected int, found string");
    fails("post id as text", "Post", R"({"id":"5"})", "id: expected int, found string");
    // A 1 is not taken as true.
    fails("post dubbed as int", "Post", R"({"has_dubbed":1})", "has_dubbed: expected bool, found int");
    fails("posts not objects", "posts", "[1]", "result[0]: expected object, found int");
    // The home page reader wants the rate as text, where the other reader of the same model also
    // takes numbers.
    ok("home post rate text", "Post.parsePost", R"({"imdb_rate":"8.1"})", {"imdbRate=8.1"});
    ok("home post rate null", "Post.parsePost", R"({"imdb_rate":null})", {"imdbRate="});
    // The same input gives "7.5" with the plain reader above, so the two cannot be swapped without
    // changing which answers are accepted.
    fails("home post rate number", "Post.parsePost", R"({"imdb_rate":7.5})", "imdb_rate: expected string, found real");

    // Home sections.
    ok("home fixture", "HomeSection", "@home_sections.json",
       {"kinds=[slider,notices,genres,list,list,single]", "0.item.count=2", "0.item.0.post.id=202",
        "0.item.0.time=۴۵ دقیقه", "2.name=ژانرها", "3.name=فیلم‌های تازه", "3.taxonomy=genres",
        "3.taxonomyId=<none>", "3.miniSerial=false", "3.posts=[101,102,103,104]", "4.taxonomy=<none>",
        "4.taxonomyId=12", "4.miniSerial=true", "4.broadcastStatus=[on_air,finished]", "4.free=true",
        "4.shouldDubbed=true", "5.post.id=101", "5.titleMovie=The Silent Orchard (2019)"});
    // The display order is fixed by kind: slider, notices, genres and then the lists. Lists A and
    // B keep their own order although other kinds stand between them in the input.
    ok("home order", "HomeSection",
       R"([{"type":"list","name":"A"},{"type":"genres","name":"G"},{"type":"slider"},{"type":"list","name":"B"},)"
       R"({"type":"app_notices"}])",
       {"kinds=[slider,notices,genres,list,list]", "3.name=A", "4.name=B", "2.name=G"});
    // There is room for one slider, and a later one replaces the earlier, so the post with id 2 is
    // what remains.
    ok("home last slider wins", "HomeSection",
       R"([{"type":"slider","posts":[{"id":1,"time":"t","summary":"s"}]},{"type":"list","name":"A"},)"
       R"({"type":"slider","posts":[{"id":2,"time":"t","summary":"s"}]}])",
       {"kinds=[slider,list]", "0.item.0.post.id=2"});
    // Genres follow the same rule, with the last one replacing the one before.
    ok("home last genres wins", "HomeSection", R"([{"type":"genres","name":"G1"},{"type":"genres","name":"G2"}])",
       {"kinds=[genres]", "0.name=G2"});
    // A kind that is not known is left out without an error, so the list beside it still appears.
    ok("home unknown type skipped", "HomeSection", R"([{"type":"banner"},{"type":"list","name":"A"}])",
       {"kinds=[list]"});
    ok("home empty", "HomeSection", "[]", {"kinds=[]"});
    // A section without a type is an error, unlike one with an unknown type. The valid list before
    // it does not save the answer, and an absent key is reported as null.
    fails("home section without type", "HomeSection", R"([{"type":"list"},{"name":"x"}])",
          "type: expected string, found null");
    fails("home numeric type", "HomeSection", R"([{"type":3}])", "type: expected string, found int");
    fails("home section not an object", "HomeSection", "[5]", "result[0]: expected object, found int");
    fails("home not a list", "HomeSection", "{}", "result: expected list, found object");
    // Posts inside a home list go through the stricter home reader, so a rate given as a number
    // fails the whole page.
    fails("home list post rate number", "HomeSection", R"([{"type":"list","posts":[{"imdb_rate":7.5}]}])",
          "imdb_rate: expected string, found real");
    // Slider entries have to bring a time and a summary. The same summary is optional when a plain
    // post is read.
    fails("home slider without time", "HomeSection", R"([{"type":"slider","posts":[{"id":1,"summary":"s"}]}])",
          "time: expected string, found null");
    fails("home slider without summary", "HomeSection", R"([{"type":"slider","posts":[{"id":1,"time":"t"}]}])",
          "summary: expected string, found null");
    // A single section is built around its post, so there is no default to fall back on.
    fails("home single without post", "HomeSection", R"([{"type":"single"}])", "post: expected object, found null");
    // The box's JSON kind is checked here already: a list of seasons for a series, an object for a
    // film.
    fails("home single series box object", "HomeSection", R"([{"type":"single","post":{"series_dlbox":{}}}])",
          "series_dlbox: expected list, found object");
    fails("home single movie box list", "HomeSection", R"([{"type":"single","post":{"movies_dlbox":[]}}])",
          "movies_dlbox: expected object, found list");
    // Once a series box is found the movie box is not looked at, so the 5 passes. A season whose
    // items are null is accepted as well.
    ok("home single series box wins", "HomeSection",
       R"([{"type":"single","post":{"series_dlbox":[{"name":"s","items":null}],"movies_dlbox":5}}])",
       {"kinds=[single]"});
    // Countries, runtime and box files are checked even though the described section does not show
    // them, so one wrong value rejects the page.
    fails("home single bad country", "HomeSection", R"([{"type":"single","post":{"countries":[{"name":1}]}}])",
          "name: expected string, found int");
    fails("home single runtime number", "HomeSection", R"([{"type":"single","post":{"runtime_movie":95}}])",
          "runtime_movie: expected string, found int");
    fails("home single bad box file", "HomeSection",
          R"([{"type":"single","post":{"movies_dlbox":{"dubbed":[{"link":3}]}}}])", "link: expected string, found int");
    // This text may be null but not a number, hence the wording "string or null".
    fails("home notice special text", "HomeSection", R"([{"type":"app_notices","app_notices":[{"special_text":5}]}])",
          "special_text: expected string or null, found int");
    fails("home notices not a list", "HomeSection", R"([{"type":"app_notices","app_notices":{}}])",
          "app_notices: expected list, found object");

    // List sections.
    ok("list taxonomy trimmed, id 0", "ListSection", R"({"taxonomy":" genres ","taxonomy_id":"0"})",
       {"taxonomy=genres", "taxonomyId=<none>"});
    // The id may come as a number or as text, as in the row above, where "0" means that no id is
    // set.
    ok("list taxonomy id number", "ListSection", R"({"taxonomy_id":12})", {"taxonomyId=12"});
    // Blank text counts as no id instead of failing as a bad number.
    ok("list taxonomy id blank", "ListSection", R"({"taxonomy_id":"  "})", {"taxonomyId=<none>"});
    ok("list taxonomy number", "ListSection", R"({"taxonomy":5})", {"taxonomy=5"});
    // A taxonomy that is present but blank turns the mini series flag off whatever the flag says,
    // while the rows below with a missing or null taxonomy do read it.
    ok("list blank taxonomy keeps mini serial off", "ListSection", R"({"taxonomy":"","mini_serial":true})",
       {"taxonomy=<none>", "miniSerial=false"});
    // In that case the flag is not even type-checked, so a text in its place causes no error.
    ok("list blank taxonomy skips mini serial check", "ListSection", R"({"taxonomy":"","mini_serial":"1"})",
       {"miniSerial=false"});
    ok("list no taxonomy reads mini serial", "ListSection", R"({"mini_serial":true})",
       {"taxonomy=<none>", "miniSerial=true"});
    ok("list null taxonomy reads mini serial", "ListSection", R"({"taxonomy":null,"mini_serial":true})",
       {"miniSerial=true"});
    // When the flag is read its type matters: the same "1" that was ignored above is an error
    // here.
    fails("list mini serial text", "ListSection", R"({"mini_serial":"1"})", "mini_serial: expected bool, found string");
    // Elements are turned into text one by one, so null becomes the word "null" instead of being
    // dropped.
    ok("list text forms", "ListSection", R"({"broadcast_status":[1,"a",null],"post_type":[2.5]})",
       {"broadcastStatus=[1,a,null]", "postType=[2.5]"});
    // The sort order is strict about its type, in contrast to the lists in the row above.
    fails("list order by number", "ListSection", R"({"order_by":1})", "order_by: expected string, found int");

    // Genres and taxonomies.
    ok("genre", "Genre", R"({"id":1,"name":"اکشن","background_url":"b","count":3})",
       {"id=1", "name=اکشن", "backgroundUrl=b", "count=3", "icon=", "link="});
    // Numbers sent as text are rejected here instead of being converted.
    fails("genre count text", "Genre", R"({"count":"3"})", "count: expected int, found string");
    ok("taxonomies fixture", "SearchTaxonomies", "@search_taxonomies.json",
       {"countries.count=3", "countries.2.name=کره جنوبی", "languages.count=2", "ageRates.0.name=+13",
        "networks.1.id=31"});
    // A missing list counts as an empty one, so rows can rely on its count of 0.
    ok("taxonomies missing", "SearchTaxonomies", "{}",
       {"countries.count=0", "languages.count=0", "ageRates.count=0", "networks.count=0"});
    // The message names the key inside the entry and not the path to it, so "networks" does not
    // appear.
    fails("taxonomy id text", "SearchTaxonomies", R"({"networks":[{"id":"3"}]})", "id: expected int, found string");

    // Title details.
    ok("details film fixture", "PostDetails", "@post_details_movie.json",
       {"id=101", "faTitle=باغ خاموش", "imdbRate=7.8", "imdbVotes=15230", "moviesDlbox=box", "seriesDlbox=<none>",
        "likeInfo.likePercent=93.75", "agents.count=3", "agents.0.name=مریم صالحی", "relatedPosts=[102,103]",
        "watchSeasonId=0", "watchEpisodeId=0", "userRate=<none>", "isSeries=false", "getTime=95 دقیقه",
        "genresId=[2,6]", "type=movies", "hasSubtitle=true"});
    // The third season has no items and counts 0 episodes, yet it is still one of the three
    // seasons.
    ok("details series fixture", "PostDetails", "@post_details_series.json",
       {"id=202", "isSeries=true", "moviesDlbox=<none>", "seriesDlbox=3", "season.0.name=اول", "season.0.episodes=4",
        "season.1.episodes=3", "season.2.episodes=0", "watchStatus=watching", "watchSeasonId=1", "watchEpisodeId=2",
        "userRate=9", "getTime=45 دقیقه"});
    // The text after the fixture's name replaces top-level keys of that fixture, so a row states
    // just what it changes. Here the rate has to be text, as on the home page.
    fails("details rate number", "PostDetails", R"(@post_details_movie.json {"imdb_rate":7.1})",
          "imdb_rate: expected string, found real");
    // Details expect years as objects, whereas list posts expect plain integers. The next row
    // shows the accepted form.
    fails("details years as ints", "PostDetails", R"(@post_details_movie.json {"years":[2020]})",
          "years[0]: expected object, found int");
    ok("details years as objects", "PostDetails", R"(@post_details_movie.json {"years":[{"id":3,"name":"2020"}]})",
       {"id=101"});
    // The watched season is read leniently: the text "12" and the integer 12 both give 12.
    ok("details season id text", "PostDetails", R"(@post_details_movie.json {"watch_season_id":"12"})",
       {"watchSeasonId=12"});
    ok("details season id int", "PostDetails", R"(@post_details_movie.json {"watch_season_id":12})",
       {"watchSeasonId=12"});
    // The word "<remove>" takes the key out of the fixture, which tests a missing key as opposed
    // to a null one.
    ok("details season id missing", "PostDetails", R"(@post_details_movie.json {"watch_season_id":"<remove>"})",
       {"watchSeasonId=0"});
    // A real number is not cut down to 3 but treated as no season. The next row shows the same for
    // 3.0, although it is a whole number.
    ok("details season id real", "PostDetails", R"(@post_details_movie.json {"watch_season_id":3.5})",
       {"watchSeasonId=0"});
    ok("details season id whole real", "PostDetails", R"(@post_details_movie.json {"watch_season_id":3.0})",
       {"watchSeasonId=0"});
    // The text is not trimmed before it is converted, so a leading space is enough to give 0.
    ok("details episode id padded", "PostDetails", R"(@post_details_movie.json {"watch_episode_id":" 4"})",
       {"watchEpisodeId=0"});
    // Null is allowed for a box and means none, while the wrong JSON kind in the rows below is an
    // error.
    ok("details film without series box", "PostDetails", R"(@post_details_movie.json {"series_dlbox":null})",
       {"seriesDlbox=<none>"});
    ok("details without movie box", "PostDetails", R"(@post_details_movie.json {"movies_dlbox":"<remove>"})",
       {"moviesDlbox=<none>"});
    fails("details series box object", "PostDetails", R"(@post_details_movie.json {"series_dlbox":{}})",
          "series_dlbox: expected list, found object");
    fails("details movie box list", "PostDetails", R"(@post_details_movie.json {"movies_dlbox":[]})",
          "movies_dlbox: expected object, found list");
    // The items of a season must be an object keyed by version, so even an empty list is refused.
    fails("details season items list", "PostDetails",
          R"(@post_details_series.json {"series_dlbox":[{"name":"s","items":[]}]})",
          "items: expected object, found list");
    // The patch replaces the whole object instead of merging into it, so the likes are gone and
    // read as 0. The percentage may be an integer.
    ok("details like percent int", "PostDetails", R"(@post_details_movie.json {"like_info":{"like_percent":75}})",
       {"likeInfo.likePercent=75", "likeInfo.likes=0"});
    fails("details like percent text", "PostDetails", R"(@post_details_movie.json {"like_info":{"like_percent":"75"}})",
          "like_percent: expected number, found string");
    // With null there is no like information at all, which is not the same as the zeros in the
    // first of these rows.
    ok("details like info null", "PostDetails", R"(@post_details_movie.json {"like_info":null})", {"likeInfo=<none>"});
    fails("details like info list", "PostDetails", R"(@post_details_movie.json {"like_info":[]})",
          "like_info: expected object, found list");
    // From here on the rows cover keys whose values are not among the described fields. They are
    // type-checked all the same, so a wrong one rejects the title.
    fails("details dropped bool", "PostDetails", R"(@post_details_movie.json {"is_free":"yes"})",
          "is_free: expected bool, found string");
    fails("details dropped trailer", "PostDetails", R"(@post_details_movie.json {"trailer":1})",
          "trailer: expected string, found int");
    // This key accepts null as well as text, which the message says.
    fails("details dropped message", "PostDetails", R"(@post_details_movie.json {"message":5})",
          "message: expected string or null, found int");
    // The entries of a list are converted one by one, so a wrong id inside one is found even
    // though the list is not shown.
    fails("details dropped countries", "PostDetails", R"(@post_details_movie.json {"networks":[{"id":"1"}]})",
          "id: expected int, found string");
    fails("details dropped collection", "PostDetails", R"(@post_details_movie.json {"collection_posts":[{"id":"1"}]})",
          "id: expected int, found string");
    fails("details dropped play days", "PostDetails", R"(@post_details_movie.json {"play_days":"x"})",
          "play_days: expected list, found string");
    // The user's rate comes as text or null. The series fixture shows 9, yet a JSON number is
    // refused.
    fails("details user rate number", "PostDetails", R"(@post_details_movie.json {"user_rate":9})",
          "user_rate: expected string or null, found int");
    // The thumbnail is not part of what details read, so its wrong type goes unnoticed.
    ok("details thumbnail not read", "PostDetails", R"(@post_details_movie.json {"thumbnail":5})", {"id=101"});
    // The time is in seconds and is cut to whole minutes, so 59 gives 0.
    ok("details short time", "PostDetails", R"(@post_details_movie.json {"time":59})", {"getTime=0 دقیقه"});
    // An empty answer converts to a title with neither box, which counts as a film and not as a
    // series.
    ok("details empty", "PostDetails", "{}",
       {"id=0", "moviesDlbox=<none>", "seriesDlbox=<none>", "likeInfo=<none>", "agents.count=0", "getTime=0 دقیقه",
        "isSeries=false", "userRate=<none>"});

    // Comments and likes.
    ok("comments fixture", "comments", "@comments.json",
       {"count=3", "0.id=15", "0.parentId=0", "0.likeInfo.likePercent=100", "1.id=16", "1.parentId=15",
        "1.likeInfo.likes=0", "1.likeInfo.dislikes=0", "1.likeInfo.likePercent=0", "1.hasSpoil=true", "2.parentId=0",
        "2.author=لیلا"});
    // Comment ids come as text and are converted to integers. A JSON number is refused although it
    // would need no conversion.
    fails("comment id number", "comments", R"([{"id":15}])", "id: expected string, found int");
    // Text that is not an integer has its own message, so it can be told apart from a value of the
    // wrong kind.
    fails("comment id word", "comments", R"([{"id":"abc"}])", "id: expected integer text, found string");
    fails("comment parent id number", "comments", R"([{"id":"1","parent_id":2}])",
          "parent_id: expected string, found int");
    // A missing id is accepted and becomes 0, the same value the fixture's top-level comments have
    // as their parent id.
    ok("comment without id", "comments", R"([{"content":"x"}])", {"0.id=0", "0.parentId=0"});
    // The avatar is checked although it is not among the described fields.
    fails("comment avatar checked", "comments", R"([{"avatar":1}])", "avatar: expected string, found int");
    fails("comment like info list", "comments", R"([{"like_info":[]}])", "like_info: expected object, found list");
    // 93.799999999999997 is the double closest to 93.8 written with 17 significant digits, so this
    // row depends on the precision shown() uses.
    ok("like answer", "LikeInfo", "@like_info.json", {"likes=121", "dislikes=8", "likePercent=93.799999999999997"});

    // Start-up.
    ok("startup fixture", "StartupData", "@startup.json",
       {"genres.count=6", "genres.3.name=علمی تخیلی", "version.version=1", "version.versionName=0.1.0",
        "version.hasUpdate=false", "aboutUs.telegramChannel=https://t.me/velmora", "vipInfo.haveVip=true",
        "vipInfo.days=24", "vipInfo.percentage=80", "promotions=[202,101]", "isAuth=true", "haveUnreadNotif=true",
        "supportLink=https://t.me/velmora_support"});
    // The parts that are objects are filled with their defaults, so code reading them needs no
    // test for their presence.
    ok("startup defaults", "StartupData", "{}",
       {"genres.count=0", "version.version=0", "version.requiresVersion=0", "aboutUs.about=", "vipInfo.haveVip=false",
        "vipInfo.days=0", "vipInfo.percentage=0", "promotions=[]", "isAuth=false", "haveUnreadNotif=false"});
    // Null has the same effect as a missing key for these three objects, but a list in their place
    // is an error.
    ok("startup null objects", "StartupData", R"({"version":null,"about_us":null,"vip_info":null})",
       {"version.version=0", "vipInfo.haveVip=false"});
    fails("startup vip list", "StartupData", R"({"vip_info":[]})", "vip_info: expected object, found list");
    // Errors from a nested object carry the inner key, which here has the same name as the object
    // around it.
    fails("startup version text", "StartupData", R"({"version":{"version":"58"}})",
          "version: expected int, found string");
    // The token may be null, whereas the hash in the next row must be text if it is present.
    fails("startup token number", "StartupData", R"({"new_token":5})", "new_token: expected string or null, found int");
    fails("startup hash number", "StartupData", R"({"url_hash":1})", "url_hash: expected string, found int");
    // Promotions are read as complete posts, so a wrong year inside one rejects the whole start-up
    // answer, although a row sees just their ids.
    fails("startup promotion rate checked", "StartupData", R"({"promotions":[{"years":["2020"]}]})",
          "years[0]: expected int, found string");
    // A real percentage is cut, not rounded: 45.9 gives 45.
    ok("vip percentage real", "VipInfo", R"({"percentage":45.9})", {"percentage=45"});
    fails("vip percentage text", "VipInfo", R"({"percentage":"45"})", "percentage: expected number, found string");
    // The days accept integers only, so even 3.0 is refused, while the percentage next to it takes
    // both kinds.
    fails("vip days real", "VipInfo", R"({"days":3.0})", "days: expected int, found real");

    // Plans, prices, gateways, notices, departments.
    ok("plans fixture", "plans", "@plans.json",
       {"count=3", "0.days=30", "1.days=90", "1.isDefault=true", "1.discountPrice=249000", "2.name=یک ساله"});
    // The number of days arrives as text under the key "time".
    ok("plan time text", "Plan", R"({"time":"30"})", {"days=30"});
    ok("plan time missing", "Plan", "{}", {"days=0"});
    // Null and a missing key both give 0, which keeps a plan without a duration readable.
    ok("plan time null", "Plan", R"({"time":null})", {"days=0"});
    // Once the key has a value it must be text holding an integer and nothing else; the next two
    // rows show that a word and a leading space fail too.
    fails("plan time number", "Plan", R"({"time":30})", "time: expected string, found int");
    fails("plan time word", "Plan", R"({"time":"x"})", "time: expected integer text, found string");
    fails("plan time padded", "Plan", R"({"time":" 30"})", "time: expected integer text, found string");
    ok("discount fixture", "discountPrices", "@discount_prices.json",
       {"count=3", "0.price=89000", "1.id=2", "1.price=229000", "2.price=809100"});
    ok("gateways fixture", "gateways", "@gateways.json",
       {"count=2", "0.id=1", "0.slug=zarinpal", "1.name=آیدی‌پی"});
    // Text that is not a number gives id 0, where a plan's time with such text is an error.
    ok("gateway id word", "Gateway", R"({"id":"x"})", {"id=0"});
    // The key itself is still required to be text: neither a number nor a missing id is forgiven,
    // as the next row shows too.
    fails("gateway id number", "Gateway", R"({"id":2})", "id: expected string, found int");
    fails("gateway id missing", "Gateway", "{}", "id: expected string, found null");
    ok("notifications fixture", "notifications", "@notifications.json",
       {"count=2", "0.diffTime=3600", "0.isNew=true", "1.diffTime=86400"});
    // The elapsed time must be a JSON number; text with digits is not converted.
    fails("notification time text", "notifications", R"([{"diff_time":"5"}])",
          "diff_time: expected number, found string");
    ok("departments fixture", "departments", "@departments.json", {"count=4", "0.id=1", "3.id=4", "3.name=سایر موارد"});
    // The key is "ID" in capitals and its value is text.
    ok("department id text", "Department", R"({"ID":"4"})", {"id=4"});
    fails("department id number", "Department", R"({"ID":4})", "ID: expected string, found int");
    // A department needs a usable id, so there is no fallback to 0 as there is for a gateway. A
    // missing one fails in the next row.
    fails("department id word", "Department", R"({"ID":"x"})", "ID: expected integer text, found string");
    fails("department without id", "Department", R"({"name":"n"})", "ID: expected string, found null");

    // Account.
    ok("user fixture", "UserData", "@user_data.json",
       {"username=sample_user", "firstName=سارا", "city=تهران", "vipInfo=info", "vipInfo.days=24"});
    // No VIP information is a normal state for an account and gives no object, in contrast to the
    // default object at start-up.
    ok("user without vip", "UserData", R"({"vip_info":null})", {"vipInfo=<none>", "avatar="});
    fails("user vip list", "UserData", R"({"vip_info":[]})", "vip_info: expected object, found list");
    ok("auth fixture", "AuthResponse", "@auth_response.json", {"apiKey=sample-api-key-0001", "deviceLimit=false"});
    // The text "true" is not accepted as a boolean.
    fails("auth limit text", "AuthResponse", R"({"device_limit":"true"})", "device_limit: expected bool, found string");
    ok("dashboard fixture", "Dashboard", "@dashboard.json",
       {"vipTime=24", "vipTimePercentage=80.5", "listsCount=3", "watchedCount=30", "devicesCount=2"});
    // The dashboard reads its numbers leniently: text is converted, 7.9 is cut to 7, and a count
    // that is missing is 0.
    ok("dashboard lenient", "Dashboard", R"({"vip_time_percentage":"12.5","vip_time":7.9,"requests_count":"7"})",
       {"vipTimePercentage=12.5", "vipTime=7", "requestsCount=7", "listsCount=0"});
    // Values that cannot be read as numbers become 0 and do not fail the page. The boolean true is
    // one of them, so it does not count as 1.
    ok("dashboard junk numbers", "Dashboard", R"({"vip_time":"abc","vip_time_percentage":[1],"devices_count":true})",
       {"vipTime=0", "vipTimePercentage=0", "devicesCount=0"});
    ok("devices fixture", "devices", "@devices.json", {"count=2", "0.isCurrent=true", "1.name=Galaxy A52"});
    // The remaining time is text of no fixed form: one entry has words and Persian digits, the
    // other plain digits.
    ok("play status fixture", "playStatus", "@play_status.json",
       {"count=2", "0.post.id=202", "0.remainingTime=۱۲ دقیقه", "0.watchPercentage=73.5", "1.remainingTime=1200",
        "1.watchPercentage=21", "1.post.imdbRate=7.8"});
    // An entry without any keys is valid, since the progress fields and the post both have
    // defaults.
    ok("play status empty", "playStatus", R"([{}])", {"0.remainingTime=", "0.watchPercentage=0"});
    // The post is read from the same object under the usual rules for posts, so a text id fails
    // although the progress itself would be fine.
    fails("play status post rules", "playStatus", R"([{"id":"1"}])", "id: expected int, found string");
    ok("requests fixture", "requests", "@requests.json",
       {"count=2", "0.id=31", "0.linkedPostId=105", "0.isSubmitted=true", "1.linkedPostId=<none>",
        "1.isSubmitted=false"});
    // The post id is trimmed before it is converted, so padding does no harm.
    ok("request post id padded", "Request", R"({"ID":"1","post_id":" 12 "})", {"linkedPostId=12"});
    // A link needs a positive number: 0, a word and a negative number give no linked post in these
    // rows, and none of them is an error.
    ok("request post id zero", "Request", R"({"ID":"1","post_id":"0"})", {"linkedPostId=<none>"});
    ok("request post id word", "Request", R"({"ID":"1","post_id":"abc"})", {"linkedPostId=<none>"});
    ok("request post id negative", "Request", R"({"ID":"1","post_id":"-4"})", {"linkedPostId=<none>"});
    // The status is compared exactly, so one trailing space is enough to make the request count as
    // not submitted.
    ok("request status near", "Request", R"({"ID":"1","status":"تایید شده "})", {"isSubmitted=false"});
    fails("request id number", "Request", R"({"ID":1})", "ID: expected string, found int");
    // The post id may hold unusable text but must be text, as the leniency above is about the
    // content and not the JSON type.
    fails("request post id number", "Request", R"({"ID":"1","post_id":12})", "post_id: expected string, found int");

    // Tickets.
    ok("tickets fixture", "tickets", "@tickets.json",
       {"count=2", "0.id=41", "0.department=2", "0.title=مشکل در پرداخت", "1.title=<none>"});
    // A word as the id gives 0 and a missing title stays absent, but the row still needs a
    // department, which the row after next shows to be required.
    ok("ticket title missing", "Ticket", R"({"ID":"x","department":"2"})", {"id=0", "title=<none>"});
    fails("ticket title number", "Ticket", R"({"ID":"1","title":5,"department":"2"})",
          "title: expected string or null, found int");
    fails("ticket department missing", "Ticket", R"({"ID":"1"})", "department: expected string, found null");
    // The second and third replies count as support, the third through its type "1". That reply
    // has no date and no name, and both stay absent instead of empty.
    ok("ticket details fixture", "TicketDetails", "@ticket_details.json",
       {"ticket.id=41", "replies.count=3", "replies.0.isFromSupport=false", "replies.0.createdAt=1402/12/01 10:20",
        "replies.1.isFromSupport=true", "replies.1.createdAt=1402/12/02 09:00", "replies.1.name=پشتیبانی",
        "replies.2.type=1", "replies.2.isFromSupport=true", "replies.2.createdAt=<none>", "replies.2.name=<none>"});
    // A missing ticket is noticed when its id is read, so the message names "ID" and not the key
    // of the ticket.
    fails("ticket details without ticket", "TicketDetails", R"({"replies":[]})", "ID: expected string, found null");
    // The type is trimmed and compared without regard to case.
    ok("reply support in capitals", "TicketReply", R"({"type":" SUPPORT "})", {"isFromSupport=true"});
    // "1" marks support while "2" further down does not, so this is a match on one value and not a
    // test for a number.
    ok("reply type one", "TicketReply", R"({"type":"1"})", {"isFromSupport=true"});
    // "admin" is recognised as part of a longer text, so the whole type need not match.
    ok("reply type admin", "TicketReply", R"({"type":"Site Admin"})", {"isFromSupport=true"});
    ok("reply type persian", "TicketReply", R"({"type":"پشتیبان"})", {"isFromSupport=true"});
    ok("reply type user", "TicketReply", R"({"type":"user"})", {"isFromSupport=false"});
    ok("reply type empty", "TicketReply", R"({"type":""})", {"isFromSupport=false"});
    ok("reply type two", "TicketReply", R"({"type":"2"})", {"isFromSupport=false"});
    // A missing type becomes empty text and counts as the user's own reply.
    ok("reply type missing", "TicketReply", "{}", {"isFromSupport=false", "content=", "type="});
    // With a null creation date the "date" key is used, and it comes before "time".
    ok("reply date fallback", "TicketReply", R"({"created_at":null,"date":"d","time":"t"})", {"createdAt=d"});
    // A number is accepted as the date and kept as its digits; it is not turned into a calendar
    // date.
    ok("reply time fallback", "TicketReply", R"({"time":1700000000})", {"createdAt=1700000000"});
    // When both spellings of the user name are present, "username" wins.
    ok("reply name fallbacks", "TicketReply", R"({"username":"u","user_name":"v"})", {"name=u"});

    // User lists.
    ok("user lists fixture", "userLists", "@user_lists.json",
       {"count=3", "0.id=7", "0.itemsId=[101,103]", "0.postsCount=2",
        "0.thumbnails=[http://127.0.0.1/img/poster-101.jpg,http://127.0.0.1/img/poster-103.jpg]",
        "0.background=http://127.0.0.1/img/bg-101.jpg", "0.needsThumbnailFetch=false", "1.id=8", "1.postsCount=2",
        "1.thumbnails=[http://127.0.0.1/img/poster-202.jpg,http://127.0.0.1/img/poster-201.jpg]",
        "1.background=http://127.0.0.1/img/poster-201.jpg", "2.postsCount=0", "2.thumbnails=[]",
        "2.needsThumbnailFetch=false"});
    // Valid ids are kept from a mixed list: 3 and the text "7" stay, "x" and -1 go. A count of 0
    // is then replaced by the number of ids kept, which is 2.
    ok("list items kept", "UserList", R"({"items_id":[3,"7","x",-1],"posts_count":0})",
       {"itemsId=[3,7]", "postsCount=2"});
    // Reals are dropped even when whole, as are null and booleans. Wrong elements shorten the list
    // without an error.
    ok("list items reals dropped", "UserList", R"({"items_id":[3.0,null,true]})", {"itemsId=[]"});
    // A positive count in the answer wins over the number of ids and may be given as text.
    ok("list count text", "UserList", R"({"items_id":[3,7],"posts_count":"5"})", {"postsCount=5"});
    // The real 3.0 is not taken as a count, so the two ids decide and the result is 2, not 3.
    ok("list count real", "UserList", R"({"items_id":[3,7],"posts_count":3.0})", {"postsCount=2"});
    ok("list count missing", "UserList", "{}", {"postsCount=0", "id=0", "title="});
    // Wrong elements are forgiven but a wrong container is not, so text in place of the list is an
    // error.
    fails("list items not a list", "UserList", R"({"items_id":"3"})", "items_id: expected list, found string");
    // A thumbnail may be text or an object with a URL. Texts are trimmed, and empty or null ones
    // are left out, so the list has no gaps.
    ok("list own thumbnails", "UserList", R"({"thumbnails":[" a ",{"url":"b"},"",null]})", {"thumbnails=[a,b]"});
    // Several keys are tried in one object, and a null or empty value moves on to the next.
    // Numbers become text, and the object with just "x" adds nothing.
    ok("list thumbnail object keys", "UserList",
       R"({"thumbnails":[{"thumbnail":null,"src":" s "},{"thumbnail":"","image":"i"},{"image":5},{"x":1},7]})",
       {"thumbnails=[s,i,5,7]"});
    // Text where the list should be is ignored without an error, and the posts' thumbnails are
    // used instead.
    ok("list thumbnails not a list", "UserList", R"({"thumbnails":"a","posts":[{"thumbnail":"p"}]})",
       {"thumbnails=[p]"});
    // Without a background in the list or in its posts, the thumbnail of the last post is taken,
    // here p2.
    ok("list post images", "UserList", R"({"posts":[{"thumbnail":"p1"},{"thumbnail":"p2"}]})",
       {"thumbnails=[p1,p2]", "background=p2"});
    // A post's own background comes before a thumbnail, so b1 is used. The blank one is passed
    // over, and the 5 among the posts is skipped.
    ok("list post background", "UserList",
       R"({"posts":[{"thumbnail":"p1","bg_thumbnail":"b1"},{"thumbnail":"p2","bg_thumbnail":" "},5]})",
       {"thumbnails=[p1,p2]", "background=b1"});
    // The list's own keys go before its posts. The first is blank, so the second is used, with its
    // padding removed.
    ok("list own background first", "UserList",
       R"({"background_thumbnail":" ","bg_thumbnail":" g ","posts":[{"bg_thumbnail":"b1"}]})", {"background=g"});
    // Three posts with a single thumbnail call for a fetch. The list's own thumbnail is not used
    // as its background, which stays empty.
    ok("list needs fetch", "UserList", R"({"posts_count":3,"thumbnails":["a"]})",
       {"needsThumbnailFetch=true", "background="});
    ok("list without posts needs nothing", "UserList", R"({"posts_count":0})", {"needsThumbnailFetch=false"});
    // A list id may be a number, unlike the ids of requests and tickets, and the title is turned
    // into text.
    ok("list id number", "UserList", R"({"ID":12,"title":5})", {"id=12", "title=5"});
    ok("list id word", "UserList", R"({"ID":"x"})", {"id=0"});
}

// Runs one row from name to comparison. An empty error column means success is expected, and a
// filled one means the conversion has to throw.
void TestModels::convert()
{
    QFETCH(QString, converter);
    QFETCH(QString, input);
    QFETCH(QStringList, expected);
    QFETCH(QString, error);

    const Converter convert = converters().value(converter);
    // An unknown name gives an empty function, and calling that would throw; stopping here names
    // the converter instead.
    QVERIFY2(convert, qPrintable(converter));
    // Read outside the try block, so a problem with the input itself cannot pass for the error a
    // row expects.
    const Json json = inputJson(input);
    Fields fields;
    try {
        fields = convert(json);
    } catch (const JsonTypeError &e) {
        // A row that expected fields fails here with the text of the error, which is more useful
        // than a list of absent fields.
        QVERIFY2(!error.isEmpty(), qPrintable(QStringLiteral("unexpected error: ") + e.text()));
        QCOMPARE(e.text(), error);
        // The row has passed. Going on would reach the check below, which fails whenever an error
        // was expected.
        return;
    }
    // Catches input that should have been refused but was converted.
    QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("converted, expected error ") + error));
    for (const QString &item : expected) {
        // The first "=" ends the key, so a value can contain further ones.
        const qsizetype eq = item.indexOf(u'=');
        const QString key = item.left(eq);
        // Checked on its own because looking up an absent key gives empty text, and a mistyped key
        // would then satisfy a row such as "title=".
        QVERIFY2(fields.contains(key), qPrintable(QStringLiteral("no field ") + key));
        QCOMPARE(fields.value(key), item.mid(eq + 1));
    }
}

// Records with a toJson read back the same fields.
// The catalogue models write their keys in their table's order, so their text comes back
// as it went in; the other models are compared as values.
void TestModels::toJsonRoundTrip_data()
{
    // The last column says whether the written text must equal the input letter for letter or only
    // hold the same values.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("sameText");
    // The input lists its keys in the order they are written, and the rate is already text, so
    // nothing is changed on the way through.
    QTest::newRow("post") << "Post"
                          << R"({"id":3,"title":"t","fa_title":"ف","thumbnail":"a","bg_thumbnail":"b",)"
                             R"("imdb_rate":"7.0","has_dubbed":true,"genres_id":[1,2],"years":[2020],"summary":"s"})"
                          << true;
    QTest::newRow("genre") << "Genre"
                           << R"({"id":1,"name":"n","link":"l","icon":"i","background_url":"b","count":4})" << true;
    QTest::newRow("taxonomy") << "Taxonomy"
                              << R"({"id":1,"name":"n"})" << true;
    QTest::newRow("country") << "Country"
                             << R"({"name":"ایران","link":"l"})" << true;
    // Neither update flag is in the input, and neither may turn up in the output.
    QTest::newRow("version") << "AppVersion"
                             << R"({"version":58,"requires_version":50,"version_name":"v",)"
                                R"("description":"d","direct_download_link":"x","playstore_download_link":"y"})"
                             << false;
    QTest::newRow("vip") << "VipInfo"
                         << R"({"have_vip":true,"days":3,"percentage":45})" << false;
    QTest::newRow("reply") << "TicketReply"
                           << R"({"content":"c","type":"user","created_at":"t","name":"n"})" << false;
    // An absent date and name must stay absent; writing them as null would make the output differ
    // from the input.
    QTest::newRow("reply without optionals") << "TicketReply"
                                             << R"({"content":"c","type":"user"})" << false;
    QTest::newRow("device") << "Device"
                            << R"({"name":"n","type":"t","is_current":true})" << false;
}

// Parses a row's input, sends it through fromJson and toJson of the named model, and compares the
// result as text.
void TestModels::toJsonRoundTrip()
{
    QFETCH(QString, model);
    QFETCH(QString, input);
    QFETCH(bool, sameText);
    const Json json = Json::parse(input.toStdString());
    // Generic, so that it takes whatever JSON type a toJson returns as well as Json itself.
    const auto text = [](const auto &value) { return QString::fromStdString(value.dump()); };
    // The entries capture the lambda above by reference, which is fine as the table is local and
    // ends before it.
    const QHash<QString, std::function<QString(const Json &)>> roundTrip{
        {"Post", [&](const Json &j) { return text(Post::fromJson(j).toJson()); }},
        {"Genre", [&](const Json &j) { return text(Genre::fromJson(j).toJson()); }},
        {"Taxonomy", [&](const Json &j) { return text(Taxonomy::fromJson(j).toJson()); }},
        {"Country", [&](const Json &j) { return text(Country::fromJson(j).toJson()); }},
        {"AppVersion", [&](const Json &j) { return text(AppVersion::fromJson(j).toJson()); }},
        {"VipInfo", [&](const Json &j) { return text(VipInfo::fromJson(j).toJson()); }},
        {"TicketReply", [&](const Json &j) { return text(TicketReply::fromJson(j).toJson()); }},
        {"Device", [&](const Json &j) { return text(Device::fromJson(j).toJson()); }},
    };
    const QString written = roundTrip.value(model)(json);
    // Comparing raw text also checks the order of the keys, which a comparison of parsed values
    // would not do in the same way.
    if (sameText)
        QCOMPARE(written, input);
    else
        QCOMPARE(text(Json::parse(written.toStdString())), text(json));
}

// Where the written keys or kinds differ from the ones read.
void TestModels::toJsonKeys()
{
    // Days are read as text from "time" and written as a number under "days". The output therefore
    // differs from the input by design, and plans are not among the round trip rows.
    const Json plan = Plan::fromJson(Json::parse(R"({"id":2,"time":"90"})")).toJson();
    QCOMPARE(plan.at("days"), Json(90));
    QVERIFY(!plan.contains("time"));

    const Json department = Department::fromJson(Json::parse(R"({"ID":"4","name":"n"})")).toJson();
    // The key keeps its capitals but the id becomes a number. Such an object cannot be read back,
    // as a numeric id is refused by the department's reader.
    QCOMPARE(department, Json::parse(R"({"ID":4,"name":"n"})"));

    const Json gateway = Gateway::fromJson(Json::parse(R"({"id":"3","slug":"s"})")).toJson();
    // Gateways behave the same way: text is read and a number is written.
    QCOMPARE(gateway.at("id"), Json(3));

    const Json ticket = Ticket::fromJson(Json::parse(R"({"ID":"41","department":"2"})")).toJson();
    QCOMPARE(ticket.at("ID"), Json(41));
    // An absent title is written as null, where a reply leaves its absent fields out.
    QVERIFY(ticket.at("title").is_null());

    const Json notification = Notification::fromJson(Json::parse(R"({"title":"t","diff_time":9.5})")).toJson();
    // The time 9.5 is cut to 9, and keys that were missing in the input are written with their
    // defaults.
    QCOMPARE(notification, Json::parse(R"({"title":"t","content":"","diff_time":9,"is_new":false})"));

    // The flag is set by hand, since the point is that it stays out of the output even when it is
    // true.
    AppVersion version = AppVersion::fromJson(Json::object());
    version.hasUpdate = true;
    QVERIFY(!version.toJson().contains("has_update"));
    // An empty object is written with all three keys, so missing texts come back as empty ones.
    QCOMPARE(AboutUs::fromJson(Json::object()).toJson(),
             Json::parse(R"({"about":"","instagram_page":"","telegram_channel":""})"));
}

// The fixture's sections come out in the display order, unknown kinds dropped.
void TestModels::homeSectionsFixtureOrder()
{
    const QList<HomeSection> sections = HomeSection::createFromJson(loadFixture("home_sections.json"));
    // The exact size comes first, because the indexes below would otherwise read past the end of a
    // shorter list.
    QCOMPARE(sections.size(), 6);
    QVERIFY(sections[0].is<SliderSection>());
    QVERIFY(sections[1].is<NoticesSection>());
    QVERIFY(sections[2].is<GenresSection>());
    // The second and third kinds stand between the slider and the lists, and the lists keep the
    // order they have in the answer. The pointer is used without a check, so a section of another
    // kind here would crash the test.
    QCOMPARE(sections[3].as<ListSection>()->name, QStringLiteral("فیلم‌های تازه"));
    QCOMPARE(sections[4].as<ListSection>()->name, QStringLiteral("مینی‌سریال‌ها"));
    QVERIFY(sections[5].is<SingleSection>());
}

// Copying with new images changes the background and the thumbnails and carries the id, title and
// count over.
void TestModels::userListCopyWith()
{
    const UserList list = UserList::fromJson(Json::parse(R"({"ID":"5","title":"t","posts_count":2})"));
    // The source is const, so the new images can reach only the copy.
    const UserList copy = list.copyWith(QStringLiteral("bg"), {QStringLiteral("a")});
    QCOMPARE(copy.background, QStringLiteral("bg"));
    QCOMPARE(copy.thumbnails, QStringList{QStringLiteral("a")});
    QCOMPARE(copy.id, qint64(5));
    QCOMPARE(copy.title, QStringLiteral("t"));
    QCOMPARE(copy.postsCount, qint64(2));
    // The list still has two posts, but with a background and a thumbnail supplied it no longer
    // asks for a fetch.
    QVERIFY(!copy.needsThumbnailFetch());
}

// No GUI application is needed, as the models are plain data. The generated include below belongs
// to the class with Q_OBJECT in this same source.
QTEST_GUILESS_MAIN(TestModels)
#include "test_models.moc"
