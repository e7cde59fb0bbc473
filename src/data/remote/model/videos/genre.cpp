/*
 * Converts a genre from and to JSON under the same six keys, so what toJson writes has the shape
 * fromJson reads. The addresses are kept as received and pass through ServiceUrl::safe only in the
 * two getters.
 */
#include "data/remote/model/videos/genre.h"

#include "utils/service_url.h"

using namespace JsonRules;

Genre Genre::fromJson(const Json &json)
{
    Genre genre;
    genre.id = integer(json, "id");
    genre.name = text(json, "name");
    genre.link = text(json, "link");
    genre.icon = text(json, "icon");
    genre.backgroundUrl = text(json, "background_url");
    genre.count = integer(json, "count");
    return genre;
}

// Writes the raw icon and background addresses, not the gated ones, so storing a genre doesn't
// alter them.
OrderedJson Genre::toJson() const
{
    return OrderedJson{{"id", id},
                       {"name", name.toStdString()},
                       {"link", link.toStdString()},
                       {"icon", icon.toStdString()},
                       {"background_url", backgroundUrl.toStdString()},
                       {"count", count}};
}

QString Genre::safeIcon() const { return ServiceUrl::safe(icon); }

QString Genre::safeBackgroundUrl() const { return ServiceUrl::safe(backgroundUrl); }
