/*
 * Holds the one process-wide service registry, fills it at start-up and answers every request for
 * it. locator() makes an empty registry on first use; setupLocator then awaits the preferences and
 * the database, and builds the network services, repositories, long-lived controllers and page
 * factories on top of them. The factories capture plain repository pointers, so the repositories
 * must outlive whatever the factories make. A LocatorOverride diverts locator() for its lifetime,
 * and LocatorLifetime empties the process-wide registry at exit.
 */
#include "app/locator.h"

#include "core/router.h"
#include "app/flow_calls.h"
#include "app/routes.h"
#include "data/local/database/velmora_db.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "config/dio_helper.h"
#include "data/remote/api_service/app_api_service.h"
#include "data/remote/api_service/base_api_service.h"
#include "data/remote/api_service/ticket_api_service.h"
#include "data/remote/api_service/server_list_api_service.h"
#include "data/remote/api_service/user_api_service.h"
#include "data/remote/api_service/video_api_service.h"
#include "data/remote/server_list.h"
#include "repository/app_repository.h"
#include "repository/downloads/download_repository.h"
#include "repository/ticket_repository.h"
#include "repository/server_list_repository.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "platform/mpv_player.h"
#include "platform/mpv_window_warm_up.h"
#include "platform/screen_saver_inhibitor.h"
#include "screen/auth/bloc/auth_bloc.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/player_screen_state.h"
#include "screen/post_details/bloc/post_details_bloc.h"
#include "screen/splash/bloc/splash_bloc.h"
#include "screen/notifications/bloc/notifications_bloc.h"
#include "screen/recently_viewed/bloc/recently_viewed_bloc.h"
#include "screen/requests/bloc/requests_bloc.h"
#include "screen/tickets/bloc/ticket_details_bloc.h"
#include "screen/tickets/bloc/tickets_bloc.h"
#include "screen/user_lists/bloc/user_list_editor_bloc.h"
#include "screen/user_lists/bloc/user_list_posts_bloc.h"
#include "screen/user_lists/bloc/user_lists_bloc.h"
#include "screen/watchlist/bloc/watchlist_bloc.h"
#include "screen/watch_status/bloc/watch_status_bloc.h"
#include "screen/profile/bloc/profile_bloc.h"
#include "screen/search/bloc/search_bloc.h"
#include "screen/subscription/bloc/subscription_bloc.h"
#include "screen/taxonomy_posts/bloc/taxonomy_posts_bloc.h"
#include "screen/top_250/bloc/top_250_bloc.h"
#include "utils/app_update_helper.h"
#include "utils/deep_link_handler.h"

#include <optional>

namespace {
// Empty until locator() first needs it. After LocatorLifetime has emptied it, another locator()
// call would make a new registry with no services.
std::optional<Locator> s_locator;
// Not owned; null means that the process-wide registry answers.
Locator *s_override = nullptr;

// QML's Router singleton is the router of the registry in force when QML first asks; the
// flow objects' calls reach the registry in force when each action starts.
const bool s_routerHandedIn = [] {
    // The provider is a function, so no registry or router is made during static initialisation.
    Router::setInstanceProvider([] { return &locator().router(); });
    bindFlowCalls();
    return true;
}();
} // namespace

Locator::Locator() = default;

// Members go in reverse order, so m_router, declared last, would go first anyway. The explicit
// reset keeps that true if the members are ever reordered.
Locator::~Locator() { m_router.reset(); }

Router &Locator::router()
{
    // The route table keeps a reference to this registry and reads its members when a route opens.
    // The router can therefore be made before setupLocator has finished, and factories set later
    // are still found.
    if (!m_router) {
        m_router = std::make_unique<Router>(velmoraRoutes(*this));
        // The router is stored before it starts, so code reached from start() that asks for the
        // router gets this one instead of making a second.
        m_router->start();
    }
    return *m_router;
}

Locator &locator()
{
    // The override is checked first, so a test that replaces the registry never causes the
    // process-wide one to be made here.
    if (s_override)
        return *s_override;
    if (!s_locator)
        s_locator.emplace();
    return *s_locator;
}

// The earlier override is remembered so that overrides nest: with B made inside A, B's end brings
// A back and A's end brings back null. They must end in reverse order, and the replacement must
// outlive its override.
LocatorOverride::LocatorOverride(Locator &replacement) : m_previous(s_override) { s_override = &replacement; }

LocatorOverride::~LocatorOverride() { s_override = m_previous; }

LocatorLifetime::~LocatorLifetime() { s_locator.reset(); }

// Suspends only for the preferences and the database; everything after the second co_await runs in
// one go, so the event loop sees either none of the later services or all of them. An exception
// leaves in place what was stored before it.
QCoro::Task<> setupLocator()
{
    // Taken once and used across both waits, so an override that starts or ends meanwhile does not
    // split the services between two registries.
    Locator &r = locator();

    // Kept in a local until init() is done, so the registry holds either null or a store that is
    // ready to read.
    auto preferences = std::make_unique<SharedPreferenceHelper>();
    co_await preferences->init();
    r.sharedPreferenceHelper = std::move(preferences);

    auto buildDb = VelmoraDB::databaseBuilder(VelmoraDB::fileName()).build();
    r.velmoraDB = co_await std::move(buildDb);

    // The key and the origin are passed as functions, not values, so they can be read when needed
    // instead of being fixed at start-up.
    r.dioHelper = std::make_unique<DioHelper>([] { return TempDb::apiKey; }, &ServerList::apiOrigin);
    DioHelper &dio = *r.dioHelper;
    r.appApiService = std::make_unique<AppApiService>(dio);
    r.videoApiService = std::make_unique<VideoApiService>(dio);
    r.userApiService = std::make_unique<UserApiService>(dio);
    r.ticketApiService = std::make_unique<TicketApiService>(dio);
    r.serverListApiService = std::make_unique<ServerListApiService>(dio);

    VelmoraDB &db = *r.velmoraDB;
    SharedPreferenceHelper *prefs = r.sharedPreferenceHelper.get();
    // From here on each object is built over raw pointers to earlier ones. A line moved above the
    // services it uses would pass null without any compile error.
    r.appRepository = std::make_unique<AppRepository>(r.appApiService.get(), prefs);
    r.videoRepository = std::make_unique<VideoRepository>(
        r.videoApiService.get(), db.watchDao(), db.watchedEpisodeDao(), db.watchedMovieDao(), db.watchingEpisodeDao());
    // The user repository gets the same four DAOs as the video repository, so both work on the
    // same watch records.
    r.userRepository =
        std::make_unique<UserRepository>(r.userApiService.get(), prefs, db.watchDao(), db.watchedEpisodeDao(),
                                         db.watchedMovieDao(), db.watchingEpisodeDao());
    r.ticketRepository = std::make_unique<TicketRepository>(r.ticketApiService.get());
    r.serverListRepository = std::make_unique<ServerListRepository>(r.serverListApiService.get(), prefs);
    r.downloadRepository = std::make_unique<DownloadRepository>(prefs);

    r.splashBloc = std::make_unique<SplashBloc>(SplashCalls::over(r.appRepository.get(), r.serverListRepository.get(),
                                                                  r.userRepository.get(), r.videoRepository.get(),
                                                                  r.dioHelper->downloadManager()));
    // Updates downloaded by an earlier run are gone before anything can open one.
    AppUpdateHelper::cleanupLeftoverUpdates();

    auto downloads = std::make_unique<DownloadManagerBloc>(DownloadManagerCalls::over(r.downloadRepository.get()));
    downloads->add(DownloadManagerStartedEvent{});
    r.downloadManagerBloc = std::move(downloads);

    // The factories capture the repository pointer itself, not the registry. Replacing
    // r.videoRepository later would leave them with the old pointer, so the factories must then be
    // set again too.
    r.makeSearchBloc = [video = r.videoRepository.get()] {
        return std::make_unique<SearchBloc>(SearchCalls::over(video));
    };
    // What is known at start-up is captured; what differs for each opening, here the list type, is
    // an argument.
    r.makeTop250Bloc = [video = r.videoRepository.get()](Top250Type type) {
        return std::make_unique<Top250Bloc>(Top250Calls::over(video), type);
    };
    r.makePostDetailsBloc = [video = r.videoRepository.get()] {
        return std::make_unique<PostDetailsBloc>(PostDetailsCalls::over(video));
    };
    // Payment links refresh the user data through the user repository.
    DeepLinkHandler::instance().setRefreshUserData([user = r.userRepository.get()] { return user->refreshUserData(); });
    r.makeSubscriptionBloc = [app = r.appRepository.get()] {
        return std::make_unique<SubscriptionBloc>(SubscriptionCalls::over(app));
    };
    r.makeAuthBloc = [user = r.userRepository.get()] { return std::make_unique<AuthBloc>(AuthCalls::over(user)); };
    r.makeTaxonomyPostsBloc = [video = r.videoRepository.get()](const TaxonomyPostsArgs &args) {
        return std::make_unique<TaxonomyPostsBloc>(TaxonomyPostsCalls::over(video), args);
    };
    r.makePlayerBloc = [app = r.appRepository.get(), video = r.videoRepository.get()] {
        return std::make_unique<PlayerBloc>(PlayerCalls::over(app, video));
    };
    // Returns the parts by value, so each player page owns its own player and inhibitor.
    r.makePlayerParts = [app = r.appRepository.get(), video = r.videoRepository.get()] {
        PlayerScreenParts parts;
        parts.calls = PlayerCalls::over(app, video);
        // The first page that plays in the window takes the player warmed up there.
        parts.player = MpvWindowWarmUp::takePlayer();
        // With no warmed-up player to take, for example on a later opening, the page gets a new
        // one.
        if (!parts.player)
            parts.player = std::make_unique<MpvPlayer>();
        parts.inhibitor = std::make_unique<DBusScreenSaverInhibitor>();
        return parts;
    };
    r.makeNotificationsBloc = [app = r.appRepository.get()] {
        return std::make_unique<NotificationsBloc>(NotificationsCalls::over(app));
    };
    r.makeWatchStatusBloc = [user = r.userRepository.get()] {
        return std::make_unique<WatchStatusBloc>(WatchStatusCalls::over(user));
    };
    // Inside this lambda `downloads` is the download repository. The outer local of that name was
    // the controller, and it has already been moved from.
    r.makeProfileBloc = [user = r.userRepository.get(), app = r.appRepository.get(),
                         downloads = r.downloadRepository.get()] {
        return std::make_unique<ProfileBloc>(ProfileCalls::over(user, app, downloads));
    };
    r.makeWatchlistBloc = [video = r.videoRepository.get()] {
        return std::make_unique<WatchlistBloc>(WatchlistCalls::over(video));
    };
    r.makeUserListsBloc = [user = r.userRepository.get(), video = r.videoRepository.get()] {
        return std::make_unique<UserListsBloc>(UserListsCalls::over(user, video));
    };
    r.makeUserListEditorBloc = [user = r.userRepository.get(),
                                video = r.videoRepository.get()](const UserListEditorArgs &args) {
        return std::make_unique<UserListEditorBloc>(UserListEditorCalls::over(user, video), args);
    };
    r.makeUserListPostsBloc = [video = r.videoRepository.get()](qint64 listId) {
        return std::make_unique<UserListPostsBloc>(UserListPostsCalls::over(video), listId);
    };
    r.makeRecentlyViewedBloc = [video = r.videoRepository.get()] {
        return std::make_unique<RecentlyViewedBloc>(RecentlyViewedCalls::over(video));
    };
    r.makeRequestsBloc = [user = r.userRepository.get()] {
        return std::make_unique<RequestsBloc>(RequestsCalls::over(user));
    };
    r.makeTicketsBloc = [tickets = r.ticketRepository.get()] {
        return std::make_unique<TicketsBloc>(TicketsCalls::over(tickets));
    };
    r.makeTicketDetailsBloc = [tickets = r.ticketRepository.get()] {
        return std::make_unique<TicketDetailsBloc>(TicketDetailsCalls::over(tickets));
    };
}
