/*
 * Turns whatever a route carries into the arguments of a taxonomy or archive page. Ready arguments
 * pass through unchanged, a map is read key by key, and anything else gives the genres default. In
 * a map the taxonomy text decides the form: if set, only id and title are read beside it,
 * otherwise the archive fields are.
 */
#include "screen/taxonomy_posts/taxonomy_posts_args.h"

#include "core/route_extra.h"
#include "utils/json/json_rules.h"

namespace {
const QString archiveTitle = QStringLiteral("آرشیو");

// The text under key: "" (or the fallback) when missing or null, any other value in its text form.
QString textAt(const QVariant &map, const char *key, const QString &fallback = QString())
{
    const QVariant value = RouteExtra::valueAt(map, key);
    return RouteExtra::isAbsent(value) ? fallback : RouteExtra::textForm(value);
}
} // namespace

TaxonomyPostsArgs TaxonomyPostsArgs::fromExtra(const QVariant &extra)
{
    if (const auto args = RouteExtra::as<TaxonomyPostsArgs>(extra))
        return *args;
    TaxonomyPostsArgs args;
    if (!RouteExtra::isMap(extra)) {
        args.taxonomy = QStringLiteral("genres");
        args.title = archiveTitle;
        return args;
    }
    args.taxonomy = textAt(extra, "taxonomy");
    args.title = textAt(extra, "title", archiveTitle);
    if (!args.taxonomy.isEmpty()) {
        const QVariant id = RouteExtra::valueAt(extra, "id");
        // An integer is taken as it is, and other values go through their text: "42" gives 42,
        // while text that does not parse gives 0. A missing or null id keeps the default 0.
        if (const auto n = RouteExtra::integer(id))
            args.id = *n;
        else if (!RouteExtra::isAbsent(id))
            args.id = JsonRules::parseDecimalInt(RouteExtra::textForm(id)).value_or(0);
        return args;
    }
    args.postTypes = textAt(extra, "postTypes");
    args.broadcastStatus = textAt(extra, "broadcastStatus");
    args.dlboxType = textAt(extra, "dlboxType");
    args.orderBy = textAt(extra, "orderBy");
    args.miniSerial = flag(RouteExtra::valueAt(extra, "miniSerial"));
    args.free = flag(RouteExtra::valueAt(extra, "free"));
    args.dubbed = flag(RouteExtra::valueAt(extra, "dubbed"));
    return args;
}

QString TaxonomyPostsArgs::flag(const QVariant &value)
{
    // Only a true bool or the exact texts on, 1 and true count; the case matters, so the text True
    // gives an empty string.
    const bool on = value.metaType() == QMetaType::fromType<bool>()
                        ? value.toBool()
                        : RouteExtra::isText(value)
                              && (value.toString() == QLatin1String("on") || value.toString() == QLatin1String("1")
                                  || value.toString() == QLatin1String("true"));
    return on ? QStringLiteral("on") : QString();
}
