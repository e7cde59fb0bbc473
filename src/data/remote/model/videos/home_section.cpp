/*
 * Turns the JSON list of the home page into typed sections and puts them in display order.
 * createFromJson picks the parser by each element's "type", wraps the result in a HomeSection and
 * finally passes the list to sortSections. Several fields are read only so that a wrong type is
 * noticed, and their values are dropped. A list or element of the wrong JSON kind throws and so
 * ends the whole conversion, whereas an unknown section type is merely skipped.
 */
#include "data/remote/model/videos/home_section.h"

#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/taxonomy.h"

using namespace JsonRules;

namespace {
// Text form, trimmed; none when absent or blank.
std::optional<QString> trimmedTextForm(const Json &json, const char *key)
{
    const QString value = textForm(json, key).trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}
} // namespace

ListSection ListSection::fromJson(const Json &json)
{
    ListSection section;
    section.name = text(json, "name");
    section.taxonomy = trimmedTextForm(json, "taxonomy");
    section.taxonomyId = trimmedTextForm(json, "taxonomy_id");
    // An id of 0 stands for no taxonomy id. The text is already trimmed, so " 0 " is cleared as
    // well.
    if (section.taxonomyId == QStringLiteral("0"))
        section.taxonomyId.reset();
    // A taxonomy that is present, even a blank one, leaves the mini-serial flag off.
    if (isAbsent(json, "taxonomy"))
        section.miniSerial = boolean(json, "mini_serial");
    section.broadcastStatus = listOfTextForm(json, "broadcast_status");
    section.dlboxType = text(json, "dlbox_type");
    section.postType = listOfTextForm(json, "post_type");
    section.orderBy = text(json, "order_by");
    section.free = boolean(json, "free");
    section.shouldDubbed = boolean(json, "should_dubbed");
    section.posts = listOf(json, "posts", &Post::parsePost);
    return section;
}

SingleSection SingleSection::fromJson(const Json &json)
{
    const Json &inner = requiredObject(json, "post");
    SingleSection section;
    section.post.post = Post::parsePost(inner);
    // Checked only: a wrong type here still fails the answer.
    listOf(inner, "countries", &Country::fromJson);
    // The series box takes precedence: when it is present, movies_dlbox isn't looked at, so a
    // wrong type there goes unnoticed.
    if (!isAbsent(inner, "series_dlbox"))
        listOf(inner, "series_dlbox", &Season::fromJson);
    else if (!isAbsent(inner, "movies_dlbox"))
        MovieDownloadBox::fromJson(requiredObject(inner, "movies_dlbox"));
    // Read for its type check alone, like "type" and "post_type" below; removing these calls would
    // let malformed answers through.
    text(inner, "runtime_movie");
    section.post.faPlotMovie = text(inner, "fa_plot_movie");
    section.post.titleMovie = text(inner, "title_movie");
    text(inner, "type");
    text(inner, "post_type");
    return section;
}

SliderSection SliderSection::fromJson(const Json &json)
{
    SliderSection section;
    // Each slide is a full post plus two texts of its own, all read from the same object.
    section.posts = listOf(json, "posts", [](const Json &item) {
        SliderPost post;
        post.post = Post::parsePost(item);
        post.time = requiredText(item, "time");
        post.summary = requiredText(item, "summary");
        return post;
    });
    return section;
}

// Reads both texts for their checks and returns an empty value, as the notices section carries no
// content.
NoticeData NoticeData::fromJson(const Json &json)
{
    text(json, "content");
    optionalText(json, "special_text");
    return {};
}

QList<HomeSection> HomeSection::createFromJson(const Json &list)
{
    if (!list.is_array())
        throw JsonTypeError(QStringLiteral("result"), QStringLiteral("list"), list);
    QList<HomeSection> sections;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json &element = list[i];
        // The error key is built from the element's index, so the message can point to the entry
        // at fault.
        if (!element.is_object())
            throw JsonTypeError(elementKey("result", i), QStringLiteral("object"), element);
        const QString type = requiredText(element, "type");
        if (type == QLatin1String("list")) {
            sections.append(ListSection::fromJson(element));
        } else if (type == QLatin1String("genres")) {
            sections.append(GenresSection{text(element, "name")});
        } else if (type == QLatin1String("single")) {
            sections.append(SingleSection::fromJson(element));
        } else if (type == QLatin1String("slider")) {
            sections.append(SliderSection::fromJson(element));
        } else if (type == QLatin1String("app_notices")) {
            // The notices are parsed before the section is added, so a bad one throws here; what
            // is added only marks that notices exist.
            listOf(element, "app_notices", &NoticeData::fromJson);
            sections.append(NoticesSection{});
        }
    }
    return sortSections(sections);
}

QList<HomeSection> HomeSection::sortSections(const QList<HomeSection> &sections)
{
    // One slot per kind, overwritten on every match, so earlier duplicates are dropped. The
    // sections list A, slider 1, genres, slider 2 come out as slider 2, genres, list A.
    std::optional<HomeSection> slider, notices, genres;
    QList<HomeSection> rest;
    for (const HomeSection &section : sections) {
        if (section.is<SliderSection>())
            slider = section;
        else if (section.is<NoticesSection>())
            notices = section;
        else if (section.is<GenresSection>())
            genres = section;
        else
            rest.append(section);
    }
    QList<HomeSection> sorted;
    // The order of this array is the order on the page. It holds pointers, so the optionals aren't
    // copied.
    for (const auto *held : {&slider, &notices, &genres}) {
        if (*held)
            sorted.append(**held);
    }
    sorted.append(rest);
    return sorted;
}
