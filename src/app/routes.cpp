/*
 * Builds the table that turns a location and its optional extra value into a page. Each entry is a
 * function run when its route opens: it reads the extra, checks that the registry can supply the
 * controller, and returns the QML file, its properties, its arguments and the controller. A
 * controller in `owned` is made for that one opening, while one in `shared` stays the registry's.
 * When a controller or a needed argument is missing, most entries return a titled placeholder
 * instead. The entries hold the registry by reference, so it must outlive the table.
 */
#include "app/routes.h"

#include "app/route_names.h"
#include "core/route_extra.h"
#include "screen/auth/bloc/auth_bloc.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/notifications/bloc/notifications_bloc.h"
#include "screen/recently_viewed/bloc/recently_viewed_bloc.h"
#include "screen/requests/bloc/requests_bloc.h"
#include "screen/tickets/bloc/ticket_details_bloc.h"
#include "screen/tickets/bloc/tickets_bloc.h"
#include "screen/watchlist/bloc/watchlist_bloc.h"
#include "screen/search/bloc/search_bloc.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/splash/bloc/splash_bloc.h"
#include "screen/subscription/bloc/subscription_bloc.h"
#include "screen/taxonomy_posts/bloc/taxonomy_posts_bloc.h"
#include "screen/top_250/bloc/top_250_bloc.h"
#include "app/locator.h"
#include "utils/json/json_rules.h"
#include "data/remote/model/videos/post.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_args.h"
#include "screen/player/player_screen_state.h"
#include "screen/search/search_filters.h"
#include "screen/taxonomy_posts/taxonomy_posts_args.h"
#include "screen/top_250/top_250_type.h"
#include "screen/user_lists/bloc/user_list_editor_bloc.h"
#include "screen/user_lists/bloc/user_list_posts_bloc.h"
#include "screen/user_lists/bloc/user_lists_bloc.h"
#include "screen/user_lists/user_list_editor_args.h"
#include "screen/user_lists/user_list_posts_args.h"
#include "screen/profile/bloc/profile_bloc.h"
#include "screen/watch_status/bloc/watch_status_bloc.h"
#include "screen/watch_status/bloc/watch_status_filter.h"

// Reads a ticket from a bare id or from a map. 42 and 42.0 both give id 42 with the default type;
// a map with id "42" and type "report" gives id 42 of type report. An extra that is neither a
// whole number nor a map, or a map without a usable id, gives nullopt.
std::optional<TicketRef> ticketRule(const QVariant &extra)
{
    TicketRef ticket;
    // QML numbers may arrive as whole reals.
    if (const auto id = RouteExtra::integerOrIntegralReal(extra)) {
        ticket.id = *id;
        return ticket;
    }
    if (!RouteExtra::isMap(extra))
        return std::nullopt;
    const QVariant id = RouteExtra::valueAt(extra, "id");
    // A number is tried first; text is parsed only when that fails, so an id that reached the map
    // as a string still works.
    std::optional<qint64> value = RouteExtra::integerOrIntegralReal(id);
    if (!value && RouteExtra::isText(id))
        value = JsonRules::parseDecimalInt(id.toString());
    if (!value)
        return std::nullopt;
    ticket.id = *value;
    // The type becomes the first path segment of the ticket calls: only the two kinds the
    // service has are taken.
    const QVariant type = RouteExtra::valueAt(extra, "type");
    // An unknown or missing type does not reject the ticket: the id is kept and the type stays at
    // TicketRef's default.
    if (RouteExtra::isText(type) && type.toString() == QLatin1String("report"))
        ticket.type = QStringLiteral("report");
    return ticket;
}

namespace Routes {

// `path` is relative to the QML module's folder in the program's resources and takes no leading
// slash, since the prefix ends with one. It is read as Latin-1, so file names should stay ASCII.
QUrl modulePage(const char *path) { return QUrl(QStringLiteral("qrc:/qt/qml/Velmora/") + QLatin1String(path)); }

// A page with a title and no controller, for routes that cannot open their real page. The
// arguments are still passed on, so what the route was asked to open is not lost.
RoutePage placeholder(const QString &title, QVariant args)
{
    RoutePage page;
    page.page = modulePage("screen/main/MainPlaceholderPage.qml");
    page.props.insert(QStringLiteral("title"), title);
    page.args = std::move(args);
    return page;
}

QString listTitle() { return QStringLiteral("لیست"); }
QString detailsTitle() { return QStringLiteral("جزئیات"); }
QString ticketDetailsTitle() { return QStringLiteral("جزئیات تیکت"); }
// The escape is a zero-width non-joiner, which separates two joined letters without a space. It is
// written as an escape because it cannot be seen in source text; the other titles below do the
// same.
QString playerTitle() { return QStringLiteral("پخش\u200cکننده"); }

} // namespace Routes

namespace {

using Routes::placeholder;

// The taxonomy page over a fresh controller from the registry; the page loads it when it
// opens.
RouteDef taxonomyRoute(const char *path, Locator &registry)
{
    return RouteDef{QLatin1String(path), RoutePlace::shell, [&registry](const QVariant &extra) {
                        // The arguments are read before the factory is checked because the
                        // placeholder needs their title too.
                        const TaxonomyPostsArgs args = TaxonomyPostsArgs::fromExtra(extra);
                        // Checked at each opening, not when the table is built, so a factory that
                        // setupLocator stores later is found. Calling an empty std::function would
                        // throw std::bad_function_call.
                        if (!registry.makeTaxonomyPostsBloc)
                            return placeholder(args.title, QVariant::fromValue(args));
                        RoutePage page;
                        page.page = Routes::modulePage("screen/taxonomy_posts/TaxonomyPostsScreen.qml");
                        page.props.insert(QStringLiteral("title"), args.title);
                        page.args = QVariant::fromValue(args);
                        // The same arguments go to the page and to the controller, so the two
                        // describe the same list.
                        page.owned = registry.makeTaxonomyPostsBloc(args);
                        return page;
                    }};
}

// A page over a fresh controller from a registry factory that takes no argument; the
// placeholder while the registry has no such factory.
RouteDef blocRoute(const char *path, QString title, const char *pageFile,
                   std::function<std::unique_ptr<QObject>()> make)
{
    // `title` and `make` are copied into the entry, but `pageFile` is kept as a pointer, so it
    // must be a string literal or something else that outlives the table. The extra is ignored.
    return RouteDef{QLatin1String(path), RoutePlace::shell, [title, pageFile, make](const QVariant &) {
                        // An empty `make` and a `make` that returns null end the same way, at the
                        // placeholder below.
                        std::unique_ptr<QObject> bloc = make ? make() : nullptr;
                        if (!bloc)
                            return placeholder(title);
                        RoutePage page;
                        page.page = Routes::modulePage(pageFile);
                        // Ownership moves to the page, so each opening starts with a new
                        // controller and no state from the last one.
                        page.owned = std::move(bloc);
                        return page;
                    }};
}

RouteDef top250Route(const char *path, Top250Type type, QString title, Locator &registry)
{
    // One function serves both lists: `type` selects the list for the page and the controller, and
    // `title` is what tells them apart on screen.
    return RouteDef{QLatin1String(path), RoutePlace::shell, [type, title, &registry](const QVariant &) {
                        if (!registry.makeTop250Bloc)
                            return placeholder(title, QVariant::fromValue(type));
                        // The page loads the list when it opens.
                        RoutePage page;
                        page.page = Routes::modulePage("screen/top_250/Top250Screen.qml");
                        page.props.insert(QStringLiteral("title"), title);
                        page.args = QVariant::fromValue(type);
                        page.owned = registry.makeTop250Bloc(type);
                        return page;
                    }};
}

} // namespace

// Nothing is taken from the registry while the table is built; the entries read it when they run.
// Tests can therefore fill or change a Locator's members after making its routes.
RouteTable velmoraRoutes(Locator &registry)
{
    // Entries marked shell and root differ in where their page is placed. The splash, sign-in and
    // player routes are root; the rest are shell.
    const auto shell = RoutePlace::shell;
    const auto root = RoutePlace::root;

    RouteTable table;
    table.initialLocation = QStringLiteral("/splash");
    // The shell page gets no controller and no arguments.
    table.shell = [] {
        RoutePage page;
        page.page = Routes::modulePage("screen/main/MainScreen.qml");
        return page;
    };
    table.notFound = [](const QString &location) {
        RoutePage page;
        page.page = Routes::modulePage("core/NotFoundPage.qml");
        // The unmatched location is passed to the page as a property.
        page.props.insert(QStringLiteral("location"), location);
        return page;
    };

    table.routes = {
        // The one splash controller lives for the run; a registry without it shows the frame.
        {QStringLiteral("/splash"), root,
         [&registry](const QVariant &) {
             RoutePage page;
             if (registry.splashBloc) {
                 page.page = Routes::modulePage("screen/splash/SplashScreen.qml");
                 // A plain pointer into the registry, not ownership. The page must be gone before
                 // the controller is, which is why Locator drops its router before its services.
                 page.shared = registry.splashBloc.get();
             } else {
                 page.page = Routes::modulePage("core/BlankPage.qml");
             }
             return page;
         }},
        {RouteNames::home(), shell,
         [](const QVariant &) { return RoutePage{Routes::modulePage("screen/home/HomeScreen.qml")}; }},
        {QStringLiteral("/search"), shell,
         [&registry](const QVariant &extra) {
             // Empty when the extra does not hold SearchLaunchArgs. The page then gets an invalid
             // QVariant, which it can tell apart from launch arguments with empty fields.
             const auto args = RouteExtra::as<SearchLaunchArgs>(extra);
             const QVariant argument = args ? QVariant::fromValue(*args) : QVariant();
             if (!registry.makeSearchBloc) {
                 // The launch title is used only when it has text; otherwise the fixed search
                 // title stands in.
                 const QString title = args && !args->title.isEmpty() ? args->title : QStringLiteral("جستجو");
                 return placeholder(title, argument);
             }
             // The page sends the opening event itself: a reset, or the launch filters.
             RoutePage page;
             page.page = Routes::modulePage("screen/search/SearchScreen.qml");
             page.args = argument;
             page.owned = registry.makeSearchBloc();
             return page;
         }},
        {QStringLiteral("/genres-list"), shell,
         [](const QVariant &) {
             RoutePage page;
             page.page = Routes::modulePage("screen/categories/CategoriesScreen.qml");
             return page;
         }},
        taxonomyRoute("/taxonomy-posts", registry),
        blocRoute("/subscription", QStringLiteral("خرید اشتراک"), "screen/subscription/SubscriptionScreen.qml",
                  [&registry]() -> std::unique_ptr<QObject> {
                      // The registry's factory is called through this lambda and not handed to
                      // blocRoute directly. A copy taken while the table is built would stay empty
                      // if setupLocator had not run yet. Returning null here leads blocRoute to
                      // the placeholder.
                      if (!registry.makeSubscriptionBloc)
                          return nullptr;
                      // The result converts to a pointer to QObject, which needs the controller's
                      // full type; this is why the controller headers are included above.
                      return registry.makeSubscriptionBloc();
                  }),
        blocRoute("/profile", QStringLiteral("حساب کاربری"), "screen/profile/ProfileScreen.qml",
                  [&registry]() -> std::unique_ptr<QObject> {
                      if (!registry.makeProfileBloc)
                          return nullptr;
                      return registry.makeProfileBloc();
                  }),
        blocRoute("/watchlist", QStringLiteral("علاقه\u200cمندی\u200cها"), "screen/watchlist/WatchlistScreen.qml",
                  [&registry]() -> std::unique_ptr<QObject> {
                      // Each blocRoute entry tests its own factory, so a registry with only some
                      // factories set, as in a test, opens those pages and shows placeholders for
                      // the others.
                      if (!registry.makeWatchlistBloc)
                          return nullptr;
                      return registry.makeWatchlistBloc();
                  }),
        blocRoute("/recently-viewed", QStringLiteral("مشاهده\u200cهای اخیر"),
                  "screen/recently_viewed/RecentlyViewedScreen.qml",
                  [&registry]() -> std::unique_ptr<QObject> {
                      if (!registry.makeRecentlyViewedBloc)
                          return nullptr;
                      return registry.makeRecentlyViewedBloc();
                  }),
        blocRoute("/user-lists", QStringLiteral("لیست\u200cهای من"), "screen/user_lists/UserListsScreen.qml",
                  [&registry]() -> std::unique_ptr<QObject> {
                      if (!registry.makeUserListsBloc)
                          return nullptr;
                      return registry.makeUserListsBloc();
                  }),
        {QStringLiteral("/user-list-items"), shell,
         [&registry](const QVariant &extra) {
             // A missing or unusable extra means a new list, so this route always has arguments
             // and never fails for lack of them.
             const UserListEditorArgs args =
                 UserListEditorArgs::fromExtra(extra).value_or(UserListEditorArgs::create());
             if (!registry.makeUserListEditorBloc) {
                 // The placeholder's title follows the mode: one for editing an existing list,
                 // another for creating one.
                 const QString title =
                     args.isEdit() ? QStringLiteral("ویرایش لیست") : QStringLiteral("ایجاد لیست جدید");
                 return placeholder(title, QVariant::fromValue(args));
             }
             // The page sends the opening event itself.
             RoutePage page;
             page.page = Routes::modulePage("screen/user_lists/UserListEditorScreen.qml");
             page.args = QVariant::fromValue(args);
             page.owned = registry.makeUserListEditorBloc(args);
             return page;
         }},
        {QStringLiteral("/user-list-posts"), shell,
         [&registry](const QVariant &extra) {
             const auto args = UserListPostsArgs::fromExtra(extra);
             // There is no default list to fall back on, so without arguments only the general
             // list title can be shown. This check must come before the next one, which reads
             // args->title.
             if (!args)
                 return placeholder(Routes::listTitle());
             if (!registry.makeUserListPostsBloc)
                 return placeholder(args->title, QVariant::fromValue(*args));
             // The page loads the first page when it opens.
             RoutePage page;
             page.page = Routes::modulePage("screen/user_lists/UserListPostsScreen.qml");
             page.props.insert(QStringLiteral("title"), args->title);
             page.args = QVariant::fromValue(*args);
             // The controller needs just the id; the title is for display and goes to the page
             // alone.
             page.owned = registry.makeUserListPostsBloc(args->listId);
             return page;
         }},
        {QStringLiteral("/watch-status-posts"), shell,
         [&registry](const QVariant &extra) {
             // An absent filter is allowed here and does not lead to the placeholder.
             const auto filter = watchStatusFilterFromExtra(extra);
             const QVariant args = filter ? QVariant::fromValue(*filter) : QVariant();
             if (!registry.makeWatchStatusBloc)
                 return placeholder(QStringLiteral("قفسه\u200cی ولمورا"), args);
             // The page loads its shelf when it opens; none opens the first shelf.
             RoutePage page;
             page.page = Routes::modulePage("screen/watch_status/WatchStatusScreen.qml");
             page.args = args;
             // The filter travels as its enum number, with -1 for none, because an int property
             // has no empty value. `args` carries the same choice in typed form.
             page.props.insert(QStringLiteral("filter"), filter ? int(*filter) : -1);
             page.owned = registry.makeWatchStatusBloc();
             return page;
         }},
        blocRoute("/requests", QStringLiteral("درخواست\u200cها"), "screen/requests/RequestsScreen.qml",
                  [&registry]() -> std::unique_ptr<QObject> {
                      if (!registry.makeRequestsBloc)
                          return nullptr;
                      return registry.makeRequestsBloc();
                  }),
        {QStringLiteral("/notifications"), shell,
         [&registry](const QVariant &) {
             if (!registry.makeNotificationsBloc)
                 return placeholder(QStringLiteral("اعلان\u200cها"));
             // The page loads the first page when it opens.
             RoutePage page;
             page.page = Routes::modulePage("screen/notifications/NotificationsScreen.qml");
             page.owned = registry.makeNotificationsBloc();
             return page;
         }},
        // The one download manager controller, shared: no page closes it.
        {QStringLiteral("/download-manager"), shell,
         [&registry](const QVariant &) {
             // Unlike the factories, this tests the controller itself, which setupLocator makes
             // once. The page gets a borrowed pointer, so closing and reopening it finds the same
             // controller and its state.
             if (!registry.downloadManagerBloc)
                 return placeholder(QStringLiteral("دانلودها"));
             RoutePage page;
             page.page = Routes::modulePage("screen/download_manager/DownloadManagerScreen.qml");
             page.shared = registry.downloadManagerBloc.get();
             return page;
         }},
        blocRoute("/tickets", QStringLiteral("پشتیبانی"), "screen/tickets/TicketsScreen.qml",
                  [&registry]() -> std::unique_ptr<QObject> {
                      if (!registry.makeTicketsBloc)
                          return nullptr;
                      return registry.makeTicketsBloc();
                  }),
        {QStringLiteral("/ticket-details"), shell,
         [&registry](const QVariant &extra) {
             const auto ticket = ticketRule(extra);
             // Covers two cases: no usable ticket, or no factory. In the second the ticket is
             // still handed to the placeholder. Past this line `ticket` holds a value, so the
             // reads below are valid.
             if (!ticket || !registry.makeTicketDetailsBloc)
                 return placeholder(Routes::ticketDetailsTitle(), ticket ? QVariant::fromValue(*ticket) : QVariant());
             // The route sends the load; the page sends none of its own.
             RoutePage page;
             page.page = Routes::modulePage("screen/tickets/TicketDetailsScreen.qml");
             page.args = QVariant::fromValue(*ticket);
             // Held under its own type because add() is called on it next; `page.owned` does not
             // know the controller's type.
             std::unique_ptr<TicketDetailsBloc> bloc = registry.makeTicketDetailsBloc();
             // The event must be sent before the move below, which leaves `bloc` null.
             bloc->add(TicketDetailsLoadEvent{ticket->id, ticket->type});
             page.owned = std::move(bloc);
             return page;
         }},
        top250Route("/top-250/movies", Top250Type::movies, QStringLiteral("۲۵۰ فیلم برتر"), registry),
        top250Route("/top-250/series", Top250Type::series, QStringLiteral("۲۵۰ سریال برتر"), registry),
        taxonomyRoute("/post-type-archive", registry),
        // A fresh title controller per opening, already loading the route's post.
        {RouteNames::postDetails(), shell,
         [&registry](const QVariant &extra) {
             // The extra must hold a Post; an id alone does not open this page. Without one there
             // is no title to show either, so the general details title is used.
             const auto post = RouteExtra::as<Post>(extra);
             if (!post)
                 return placeholder(Routes::detailsTitle());
             // With a post but no factory, the placeholder can at least show the post's own title.
             if (!registry.makePostDetailsBloc)
                 return placeholder(post->displayTitle(), QVariant::fromValue(*post));
             RoutePage page;
             page.page = Routes::modulePage("screen/post_details/PostDetailsScreen.qml");
             page.args = QVariant::fromValue(*post);
             std::unique_ptr<PostDetailsBloc> bloc = registry.makePostDetailsBloc();
             // Sent while `bloc` still owns the controller. The page and the event both get the
             // post from the extra, so the page has something to show while the load runs.
             bloc->add(PostDetailsLoadEvent{*post});
             page.owned = std::move(bloc);
             return page;
         }},
        {QStringLiteral("/auth"), root,
         [&registry](const QVariant &) {
             // Placed at root like the player, so this page is not opened inside the shell.
             if (!registry.makeAuthBloc)
                 return placeholder(QStringLiteral("ورود / ثبت\u200cنام"));
             RoutePage page;
             page.page = Routes::modulePage("screen/auth/AuthScreen.qml");
             page.owned = registry.makeAuthBloc();
             return page;
         }},
        {QStringLiteral("/player"), root,
         [&registry](const QVariant &extra) {
             const auto args = RouteExtra::as<PlayerArgs>(extra);
             // The player page needs its arguments and both factories; if one of the three is
             // missing, the placeholder opens. Checking both factories first also means that no
             // warmed-up player is taken for a page that cannot open.
             if (!args || !registry.makePlayerBloc || !registry.makePlayerParts)
                 return placeholder(Routes::playerTitle(), args ? QVariant::fromValue(*args) : QVariant());
             RoutePage page;
             page.page = Routes::modulePage("screen/player/PlayerScreen.qml");
             page.args = QVariant::fromValue(*args);
             // The page owns one state object, which receives the arguments, the controller and
             // the player parts, so they share one lifetime. C++ does not fix the order in which
             // the two factories are called here, so neither may depend on the other having run.
             page.owned =
                 std::make_unique<PlayerScreenState>(*args, registry.makePlayerBloc(), registry.makePlayerParts());
             return page;
         }},
    };
    return table;
}
