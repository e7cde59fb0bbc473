/*
 * Holds the sidebar's tables and the rules over them as plain functions, with a thin QML object on
 * top that turns items into maps and sends the shell to a route. The item tables and the
 * destination list are separate: an item whose route is not also in shellDestinations() would show
 * but do nothing when tapped. ShellNav keeps no state, so the login flag and the current path come
 * in with each call.
 */
#include "screen/main/shell_nav.h"

#include "core/bound_calls.h"
#include "core/router.h"

#include <QUrl>
#include <QVariantMap>

namespace MainShell {

namespace {
QString sidebarIcon(const char *name)
{
    // The icon is a full qrc URL, so QML can use it as an image source as it is; the name must be
    // plain Latin text.
    return QStringLiteral("qrc:/qt/qml/Velmora/assets/img/sidebar/") + QLatin1String(name);
}
} // namespace

const QList<SidebarItem> &mainItems()
{
    static const QList<SidebarItem> items = {
        {QStringLiteral("خانه"), sidebarIcon("ic_home.svg"), QStringLiteral("/main"), false},
        {QStringLiteral("جستجو"), sidebarIcon("ic_search.svg"), QStringLiteral("/search"), false},
        {QStringLiteral("علاقه\u200cمندی\u200cها"), sidebarIcon("ic_heart.svg"), QStringLiteral("/watchlist"), true},
        {QStringLiteral("مشاهده\u200cهای اخیر"), sidebarIcon("ic_eye.svg"), QStringLiteral("/recently-viewed"), true},
        {QStringLiteral("قفسه\u200cی ولمورا"), sidebarIcon("ic_server.svg"), QStringLiteral("/watch-status-posts"),
         true},
        {QStringLiteral("لیست\u200cهای من"), sidebarIcon("ic_bookmark.svg"), QStringLiteral("/user-lists"), true},
        {QStringLiteral("۲۵۰ فیلم برتر"), sidebarIcon("ic_movies250.svg"), QStringLiteral("/top-250/movies"), false},
        {QStringLiteral("۲۵۰ سریال برتر"), sidebarIcon("ic_series250.svg"), QStringLiteral("/top-250/series"), false},
        {QStringLiteral("دانلودها"), sidebarIcon("ic_download.svg"), QStringLiteral("/download-manager"), false},
        {QStringLiteral("پشتیبانی"), sidebarIcon("ic_support.svg"), QStringLiteral("/tickets"), true},
    };
    return items;
}

const QList<SidebarItem> &bottomItems()
{
    static const QList<SidebarItem> items = {
        {QStringLiteral("خرید اشتراک"), sidebarIcon("ic_stars.svg"), QStringLiteral("/subscription"), true},
        {QStringLiteral("حساب کاربری"), sidebarIcon("ic_user.svg"), QStringLiteral("/profile"), true},
    };
    return items;
}

// Signed out, the main list keeps five of its ten items (home, search, both top-250 pages and
// downloads), while the bottom list comes out empty because both of its items need an account.
QList<SidebarItem> visibleItems(const QList<SidebarItem> &items, bool isLoggedIn)
{
    QList<SidebarItem> visible;
    for (const SidebarItem &item : items)
        if (isLoggedIn || !item.requiresLogin)
            visible.append(item);
    return visible;
}

bool isSelected(const QString &path, const QString &route)
{
    if (route == QLatin1String("/main"))
        return path == route;
    // The details page is not below "/tickets" in the path, so the prefix rule at the end would
    // miss it.
    if (route == QLatin1String("/tickets"))
        return path == route || path == QLatin1String("/ticket-details");
    // The added slash keeps routes that merely share a beginning apart: "/user-lists/7" selects
    // "/user-lists", but "/user-lists-old" does not.
    return path == route || path.startsWith(route + QLatin1Char('/'));
}

const QStringList &shellDestinations()
{
    static const QStringList destinations = {
        QStringLiteral("/main"),
        QStringLiteral("/search"),
        QStringLiteral("/genres-list"),
        QStringLiteral("/subscription"),
        QStringLiteral("/profile"),
        QStringLiteral("/watchlist"),
        QStringLiteral("/recently-viewed"),
        QStringLiteral("/watch-status-posts"),
        QStringLiteral("/user-lists"),
        QStringLiteral("/download-manager"),
        QStringLiteral("/tickets"),
        QStringLiteral("/notifications"),
        QStringLiteral("/top-250/movies"),
        QStringLiteral("/top-250/series"),
    };
    return destinations;
}

// The match is exact, so a route with a query or a sub-path, such as "/search?q=1", is refused.
bool isShellDestination(const QString &route) { return shellDestinations().contains(route); }

} // namespace MainShell

namespace {
// The keys are the names that QML reads, so renaming one here breaks its bindings without a
// compile error.
QVariantList toMaps(const QList<MainShell::SidebarItem> &items)
{
    QVariantList maps;
    for (const MainShell::SidebarItem &item : items)
        maps.append(QVariantMap{{QStringLiteral("label"), item.label},
                                {QStringLiteral("icon"), item.icon},
                                {QStringLiteral("route"), item.route},
                                {QStringLiteral("requiresLogin"), item.requiresLogin}});
    return maps;
}
} // namespace

ShellNavCalls ShellNavCalls::over(Router *router)
{
    ShellNavCalls calls;
    calls.go = routerGo(router);
    return calls;
}

// A new object for each engine is enough here, since it holds no state to share; the engine owns
// it.
ShellNav *ShellNav::create(QQmlEngine *, QJSEngine *) { return new ShellNav(); }

QVariantList ShellNav::visibleMainItems(bool isLoggedIn) const
{
    return toMaps(MainShell::visibleItems(MainShell::mainItems(), isLoggedIn));
}

QVariantList ShellNav::visibleBottomItems(bool isLoggedIn) const
{
    return toMaps(MainShell::visibleItems(MainShell::bottomItems(), isLoggedIn));
}

bool ShellNav::isSelected(const QString &path, const QString &route) const
{
    return MainShell::isSelected(path, route);
}

// isSelected compares bare paths, so a location with a query has to pass through here first.
QString ShellNav::pathOf(const QString &location) const { return QUrl(location).path(); }

bool ShellNav::go(const QString &route) const
{
    if (!MainShell::isShellDestination(route))
        return false;
    // The calls are looked up at each tap, so a later binding takes effect. True means that the
    // route was accepted, even when no call is bound.
    if (const ShellNavCalls calls = BoundCalls<ShellNavCalls>::now(); calls.go)
        calls.go(route);
    return true;
}
