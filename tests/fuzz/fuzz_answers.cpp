// The service's answers: the body by its content type, the bounded JSON parse, the envelope,
// every model's conversion as the services apply it, and a title's download boxes through
// the choosers' filters. A body may be a whole answer or a "result" alone (the sample
// service's answers are both).

#include "fuzz_support.h"

#include "config/answer_body.h"
#include "data/remote/model/api_response.h"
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
#include "data/remote/model/videos/post.h"
#include "data/remote/model/videos/post_details.h"
#include "data/remote/model/videos/taxonomy.h"
#include "screen/post_details/chooser/chooser_filter_state.h"
#include "utils/json/json_parse.h"

#include <algorithm>
#include <functional>

namespace {

// Puts one input through the parser and the body decoder, and stops there unless the body decodes
// as JSON. That JSON then goes to convert once per model, which tries it as an envelope and as a
// bare value and takes an exception as a refused answer. Posts that convert are also written out
// and read back, and a converted PostDetails goes on to choose. The checks state what must hold
// for whatever was accepted, not that an input is accepted.
int depthOf(const Json &value)
{
    int deepest = 0;
    if (value.is_structured()) {
        for (const Json &element : value)
            deepest = std::max(deepest, depthOf(element));
        // A scalar counts 0 and an empty array or object 1. For [[1]] the number gives 0, the
        // inner array 1 and the outer one 2.
        return deepest + 1;
    }
    return 0;
}

// Everything the choosers derive from a title's boxes, under a few filter settings.
void choose(const PostDetails &post, uint8_t knobs)
{
    ChooserFilterState state;
    // Bits 0 to 2 of knobs are the three switches. The quality pick reads from bit 3 up and the
    // season from bit 4 up, so those two overlap and do not vary independently.
    state.subtitleOnly = knobs & 1;
    state.dubbedOnly = knobs & 2;
    state.seriesPick = knobs & 4 ? ChooserFilterState::SeriesPick::best : ChooserFilterState::SeriesPick::merged;
    const QList<Season> seasons = post.seriesDlbox.value_or(QList<Season>());
    // Points into post, so it holds only as long as post does; null means the title has no movie
    // box.
    const MovieDownloadBox *film = post.moviesDlbox ? &*post.moviesDlbox : nullptr;
    const QStringList seasonOptions = ChooserFilterState::seasonOptions(seasons);
    // The index runs from 0 to 15 however many seasons there are, so it can lie past the end of
    // the list.
    state.selectSeason(knobs >> 4);
    state.cycleSeason(1, int(seasonOptions.size()));
    // Asked for only after the season is set, since the state is what answers; the same list then
    // serves the later filter calls.
    QStringList options = state.qualityOptions(film, seasons);
    // An empty list would make the remainder below a division by zero.
    if (!options.isEmpty())
        state.chooseQuality(options.at((knobs >> 3) % options.size()));
    const std::optional<QString> quality = state.effectiveSelectedQuality(options);
    if (quality)
        FUZZ_CHECK(options.contains(*quality));
    (void)state.seasonPillLabel(seasonOptions);
    (void)state.qualityPillLabel(options);
    if (film) {
        for (const auto &section : state.filteredMovieSections(*film, options)) {
            for (const MovieInfo &file : section.items)
                (void)ChooserFilterState::fileMetaLines(file, section.type);
        }
        for (MovieType type : {MovieType::subtitle, MovieType::dubbed, MovieType::native_, MovieType::screen}) {
            (void)film->getQualities(type);
            (void)film->getDefaultQualityIndex(type, 1080);
            (void)film->getLink(type, 0);
        }
    }
    // These are positions in the seasons list, not season numbers, so each must be a valid index.
    for (const int position : state.listedSeasons(seasons, options))
        FUZZ_CHECK(position >= 0 && position < seasons.size());
    // Goes through all seasons, not just the listed ones, so the box queries also meet seasons the
    // filter leaves out.
    for (const Season &season : seasons) {
        const SeriesDownloadBox &box = season.items;
        for (const auto &section : state.filteredSeriesSections(box, options))
            FUZZ_CHECK(section.items.size() == 1);
        (void)ChooserFilterState::seriesTypeEntries(box);
        (void)box.getEpisodesCount();
        for (MovieType type : {MovieType::subtitle, MovieType::dubbed, MovieType::native_, MovieType::screen}) {
            const QList<QualityInfo> &qualities = box.list(type);
            // Merging is only asked of a type that has at least one quality.
            if (!qualities.isEmpty())
                (void)SeriesDownloadBox::mergeEpisodesAcrossQualities(qualities);
            (void)box.canonicalEpisodeNames(type);
            const int count = box.episodeCount(type);
            // At most four episodes per type bound the work on a long season: a count of 50 tries
            // 0 to 3, a count of 0 none.
            for (int episode = 0; episode < std::min(count, 4); ++episode) {
                (void)box.getName(type, episode);
                (void)box.getLink(type, episode, -1);
                (void)box.getAllQualities(type, episode);
                (void)box.getEpisodeInfo(type, episode, 0);
                (void)box.getDefaultQualityIndex(type, episode, 720);
                // The lookup may answer -1 as well as a position; only values below -1 fail.
                for (const MovieInfo &file : box.getAllEpisodeItems(type, episode))
                    FUZZ_CHECK(box.indexOfEpisode(type, file) >= -1);
            }
        }
    }
}

// A title's JSON out and in again gives the same JSON.
void postRoundTrip(const Post &post)
{
    // Compares the two written forms, not the answer the post came from, so fields that Post does
    // not keep make no difference.
    const std::string out = post.toJson().dump();
    const Post again = Post::fromJson(Json::parse(out));
    FUZZ_CHECK_DETAIL(again.toJson().dump() == out, QString::fromStdString(out));
}

// Each pass has its own try, so a value that fails as an envelope is still tried bare. The try
// also covers more, so an exception thrown there is swallowed like one from the converter. An
// empty more is skipped, as is an envelope without a result.
template<class T>
void convert(const Json &json, const Converter<T> &converter, const std::function<void(const T &)> &more = {})
{
    for (const bool enveloped : {true, false}) {
        try {
            if (enveloped) {
                const ApiResponse<T> answer = ApiResponse<T>::fromJson(json, converter);
                if (answer.result && more)
                    more(*answer.result);
            } else {
                const T value = converter(json);
                if (more)
                    more(value);
            }
        } catch (const std::exception &) {
            // What the services answer as a failed request.
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::setUp();
    const QByteArray bytes = FuzzSupport::bytes(data, size);

    JsonRules::ParseFailure failure = JsonRules::ParseFailure::None;
    // The view copies nothing and carries its length, so a zero byte inside the input does not cut
    // it short.
    const std::optional<Json> parsed =
        JsonRules::parseBounded(std::string_view(bytes.constData(), size_t(size)), &failure);
    // The reason must stay None on success and be set on every refusal.
    FUZZ_CHECK(parsed.has_value() == (failure == JsonRules::ParseFailure::None));
    if (parsed) {
        FUZZ_CHECK(depthOf(*parsed) <= JsonRules::kMaxDepth);
        // What the parser accepts must, once written out, pass the same bounds and compare equal.
        const std::optional<Json> again = JsonRules::parseBounded(parsed->dump());
        FUZZ_CHECK(again && *again == *parsed);
    }

    const AnswerBody asJson = decodeAnswerBody(bytes, QStringLiteral("application/json; charset=utf-8"));
    const AnswerBody untyped = decodeAnswerBody(bytes, QString());
    // With a JSON content type the decoder must agree with the parser exactly. Without a type it
    // may decline a body that parses, but must not call JSON one that does not.
    FUZZ_CHECK(asJson.isJson() == parsed.has_value());
    FUZZ_CHECK(!untyped.isJson() || parsed.has_value());
    if (!asJson.isJson())
        return 0;
    const Json &json = asJson.json;
    (void)ApiEnvelope::presentValue(json, "result");
    // Caught here so that an unreadable status or message does not keep the conversions below from
    // running.
    try {
        (void)ApiEnvelope::readStatus(json);
        (void)ApiEnvelope::readMessage(json);
    } catch (const std::exception &) { }

    using namespace Converters;
    // The settings come from the input's last byte. One ending in "}" (125) gives subtitleOnly on,
    // dubbedOnly off, the best pick, season index 7 and quality number 15, which among three
    // options is 15 % 3 = 0, the first.
    const uint8_t knobs = size > 0 ? data[size - 1] : 0;
    convert<Post>(json, object<Post>(), postRoundTrip);
    convert<QList<Post>>(json, list<Post>(), [](const QList<Post> &posts) {
        for (const Post &post : posts)
            postRoundTrip(post);
    });
    // The sections are built from the whole value by their own function, so a lambda stands in for
    // the list converter.
    convert<QList<HomeSection>>(
        json, [](const Json &value) { return HomeSection::createFromJson(value); },
        [](const QList<HomeSection> &sections) { (void)HomeSection::sortSections(sections); });
    convert<ListSection>(json, object<ListSection>());
    convert<Genre>(json, object<Genre>(), [](const Genre &genre) { (void)genre.toJson().dump(); });
    convert<Taxonomy>(json, object<Taxonomy>(), [](const Taxonomy &taxonomy) { (void)taxonomy.toJson().dump(); });
    convert<Country>(json, object<Country>());
    convert<SearchTaxonomies>(json, object<SearchTaxonomies>());
    // The choosers are reached only through a title that converted, once for each form that did.
    convert<PostDetails>(json, object<PostDetails>(), [knobs](const PostDetails &post) {
        (void)post.getTime();
        choose(post, knobs);
    });
    convert<LikeInfo>(json, object<LikeInfo>());
    convert<QList<Comment>>(json, list<Comment>());
    convert<StartupData>(json, object<StartupData>());
    convert<AppVersion>(json, object<AppVersion>());
    convert<VipInfo>(json, object<VipInfo>());
    convert<QList<Plan>>(json, list<Plan>());
    convert<QList<PlanDiscountPrice>>(json, list<PlanDiscountPrice>());
    convert<QList<Gateway>>(json, list<Gateway>());
    convert<QList<Notification>>(json, list<Notification>());
    convert<QList<Department>>(json, list<Department>());
    convert<UserData>(json, object<UserData>());
    convert<AuthResponse>(json, object<AuthResponse>());
    convert<Dashboard>(json, object<Dashboard>());
    convert<QList<Device>>(json, list<Device>());
    convert<QList<PlayStatus>>(json, list<PlayStatus>());
    convert<QList<Request>>(json, list<Request>());
    convert<QList<Ticket>>(json, list<Ticket>());
    convert<TicketDetails>(json, object<TicketDetails>());
    convert<QList<UserList>>(json, list<UserList>());
    convert<NoData>(json, ignored());
    return 0;
}
