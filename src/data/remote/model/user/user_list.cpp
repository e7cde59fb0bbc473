/*
 * Turns the JSON of a user's list into a UserList and answers what its card shows. Parsing gathers
 * images from two sources, the list itself and its posts, and settles on one set of thumbnails and
 * one background. Stored addresses stay as received; they go through ServiceUrl::safe only when
 * previewThumbnails or backdrop hands them out.
 */
#include "data/remote/model/user/user_list.h"

#include "utils/service_url.h"

using namespace JsonRules;

namespace {

QString trimmedTextForm(const Json &json, const char *key) { return textForm(json, key).trimmed(); }

// The first non-null of the keys, as trimmed text; "" when none.
QString firstTrimmed(const Json &json, std::initializer_list<const char *> keys)
{
    return firstTextForm(json, keys).value_or(QString()).trimmed();
}

// An entry may be plain text or an object. "image" is asked for separately, so it is also tried
// when the first non-null key turns out blank.
QString thumbnailOf(const Json &item)
{
    if (item.is_null())
        return {};
    if (!item.is_object())
        return textFormOf(item).trimmed();
    const QString url = firstTrimmed(item, {"thumbnail", "bg_thumbnail", "url", "src"});
    return url.isEmpty() ? firstTrimmed(item, {"image"}) : url;
}

} // namespace

UserList UserList::fromJson(const Json &json)
{
    UserList list;

    if (const Json *items = optionalList(json, "items_id")) {
        for (const Json &item : *items) {
            const qint64 id = textFormIntOf(item);
            // Zero and negative ids are dropped; duplicates stay, in the order received.
            if (id > 0)
                list.itemsId.append(id);
        }
    }

    list.postsCount = textFormInt(json, "posts_count");
    // A count below 1 falls back to the ids kept above, so this must follow the loop: posts_count
    // 0 with three valid ids gives 3.
    if (list.postsCount < 1)
        list.postsCount = list.itemsId.size();

    QStringList ownThumbnails;
    if (const Json *thumbs = find(json, "thumbnails"); thumbs && thumbs->is_array()) {
        for (const Json &item : *thumbs) {
            const QString url = thumbnailOf(item);
            if (!url.isEmpty())
                ownThumbnails.append(url);
        }
    }

    QStringList postThumbnails;
    QString postsBackground;
    if (const Json *posts = find(json, "posts"); posts && posts->is_array()) {
        QString lastBackground;
        for (const Json &post : *posts) {
            if (!post.is_object())
                continue;
            const QString thumbnail = trimmedTextForm(post, "thumbnail");
            const QString background = trimmedTextForm(post, "bg_thumbnail");
            if (!thumbnail.isEmpty())
                postThumbnails.append(thumbnail);
            if (!background.isEmpty())
                lastBackground = background;
        }
        // The last post with a background wins over the last post thumbnail, even when that
        // thumbnail comes from a later post.
        postsBackground = !lastBackground.isEmpty()   ? lastBackground
                          : !postThumbnails.isEmpty() ? postThumbnails.last()
                                                      : QString();
    }

    list.background = trimmedTextForm(json, "background_thumbnail");
    if (list.background.isEmpty())
        list.background = trimmedTextForm(json, "bg_thumbnail");
    if (list.background.isEmpty())
        list.background = postsBackground;
    // One source or the other, without mixing: a single usable thumbnail of the list's own hides
    // those of its posts.
    list.thumbnails = ownThumbnails.isEmpty() ? postThumbnails : ownThumbnails;

    list.id = textFormInt(json, "ID");
    list.title = textForm(json, "title");
    list.content = textForm(json, "content");
    list.createdAt = textForm(json, "created_at");
    return list;
}

UserList UserList::copyWith(const QString &newBackground, const QStringList &newThumbnails) const
{
    UserList copy = *this;
    copy.background = newBackground;
    copy.thumbnails = newThumbnails;
    return copy;
}

// A list with no posts has nothing to fetch, so missing images alone don't ask for it.
bool UserList::needsThumbnailFetch() const { return postsCount > 0 && (thumbnails.isEmpty() || background.isEmpty()); }

QString UserList::displayTitle() const { return title.isEmpty() ? QStringLiteral("لیست من") : title; }

QStringList UserList::previewThumbnails() const
{
    QStringList preview;
    // Five thumbnails start at 2 and give 2, 3 and 4; two would start at -1, which is clamped to
    // 0.
    for (qsizetype at = qMax<qsizetype>(0, thumbnails.size() - 3); at < thumbnails.size(); ++at)
        preview.append(ServiceUrl::safe(thumbnails.at(at)));
    return preview;
}

QString UserList::backdrop() const
{
    if (!background.isEmpty())
        return ServiceUrl::safe(background);
    return thumbnails.isEmpty() ? QString() : ServiceUrl::safe(thumbnails.last());
}
