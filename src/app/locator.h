#pragma once
#include <QCoroTask>
#include <functional>
#include <memory>

class Router;
class SharedPreferenceHelper;
class VelmoraDB;
class DioHelper;
class AppApiService;
class VideoApiService;
class UserApiService;
class TicketApiService;
class ServerListApiService;
class AppRepository;
class VideoRepository;
class UserRepository;
class TicketRepository;
class ServerListRepository;
class DownloadRepository;
class SplashBloc;
class DownloadManagerBloc;
class NotificationsBloc;
class WatchlistBloc;
class UserListsBloc;
class UserListEditorBloc;
class UserListPostsBloc;
class UserListEditorArgs;
class RecentlyViewedBloc;
class RequestsBloc;
class TicketsBloc;
class TicketDetailsBloc;
class WatchStatusBloc;
class ProfileBloc;
class SearchBloc;
class Top250Bloc;
class TaxonomyPostsBloc;
class PostDetailsBloc;
class SubscriptionBloc;
class AuthBloc;
struct TaxonomyPostsArgs;
class PlayerBloc;
struct PlayerScreenParts;
namespace Top250Types {
enum class Top250Type;
}

// The service registry. Singletons are owned members, made in start-up order by
// setupLocator (declared in that order, so they go in reverse); factories are function
// members that make a fresh controller belonging to the caller, in practice the route
// that opens its page (a route whose factory is empty shows its placeholder). Tests make their own Locator, put fakes into its members, and build
// routes over it (or answer locator() with it through LocatorOverride).
//
// Start-up order of the singletons: the preferences store; SharedPreferenceHelper (after
// its init); the watch database's WatchDao, WatchedEpisodeDao, WatchedMovieDao,
// WatchingEpisodeDao; DioHelper; the App, Video, User, Ticket and Url API services;
// the App, Video, User, Ticket, Url and Download repositories; SplashBloc; and
// DownloadManagerBloc (sent DownloadManagerStartedEvent before it is stored).
//
// Factories, one per page controller: makeSearchBloc(), makePostDetailsBloc(),
// makeAuthBloc(), makeProfileBloc(), makeSubscriptionBloc(), makeWatchStatusBloc(),
// makeWatchlistBloc(), makeUserListsBloc(), makeUserListEditorBloc(UserListEditorArgs),
// makeUserListPostsBloc(qint64 listId), makeRequestsBloc(), makeRecentlyViewedBloc(),
// makeTop250Bloc(Top250Type), makePlayerBloc(), makeTaxonomyPostsBloc(TaxonomyPostsArgs),
// makeTicketsBloc(), makeTicketDetailsBloc(), makeNotificationsBloc().
class Locator
{
public:
    Locator();
    ~Locator();
    Locator(const Locator &) = delete;
    Locator &operator=(const Locator &) = delete;

    // Singletons, in start-up order (so they go in reverse).
    std::unique_ptr<SharedPreferenceHelper> sharedPreferenceHelper;
    std::unique_ptr<VelmoraDB> velmoraDB; // owns the four DAOs
    std::unique_ptr<DioHelper> dioHelper;
    std::unique_ptr<AppApiService> appApiService;
    std::unique_ptr<VideoApiService> videoApiService;
    std::unique_ptr<UserApiService> userApiService;
    std::unique_ptr<TicketApiService> ticketApiService;
    std::unique_ptr<ServerListApiService> serverListApiService;
    std::unique_ptr<AppRepository> appRepository;
    std::unique_ptr<VideoRepository> videoRepository;
    std::unique_ptr<UserRepository> userRepository;
    std::unique_ptr<TicketRepository> ticketRepository;
    std::unique_ptr<ServerListRepository> serverListRepository;
    std::unique_ptr<DownloadRepository> downloadRepository;
    std::unique_ptr<SplashBloc> splashBloc;
    std::unique_ptr<DownloadManagerBloc> downloadManagerBloc;

    // Factories, in the order above.
    std::function<std::unique_ptr<SearchBloc>()> makeSearchBloc;
    std::function<std::unique_ptr<Top250Bloc>(Top250Types::Top250Type)> makeTop250Bloc;
    std::function<std::unique_ptr<PostDetailsBloc>()> makePostDetailsBloc;
    std::function<std::unique_ptr<SubscriptionBloc>()> makeSubscriptionBloc;
    std::function<std::unique_ptr<AuthBloc>()> makeAuthBloc;
    std::function<std::unique_ptr<TaxonomyPostsBloc>(const TaxonomyPostsArgs &)> makeTaxonomyPostsBloc;
    std::function<std::unique_ptr<PlayerBloc>()> makePlayerBloc;
    // The rest of a player page: its media player, screen-saver inhibit and calls.
    std::function<PlayerScreenParts()> makePlayerParts;
    std::function<std::unique_ptr<NotificationsBloc>()> makeNotificationsBloc;
    std::function<std::unique_ptr<WatchStatusBloc>()> makeWatchStatusBloc;
    std::function<std::unique_ptr<ProfileBloc>()> makeProfileBloc;
    std::function<std::unique_ptr<WatchlistBloc>()> makeWatchlistBloc;
    std::function<std::unique_ptr<UserListsBloc>()> makeUserListsBloc;
    std::function<std::unique_ptr<UserListEditorBloc>(const UserListEditorArgs &)> makeUserListEditorBloc;
    std::function<std::unique_ptr<UserListPostsBloc>(qint64 listId)> makeUserListPostsBloc;
    std::function<std::unique_ptr<RecentlyViewedBloc>()> makeRecentlyViewedBloc;
    std::function<std::unique_ptr<RequestsBloc>()> makeRequestsBloc;
    std::function<std::unique_ptr<TicketsBloc>()> makeTicketsBloc;
    std::function<std::unique_ptr<TicketDetailsBloc>()> makeTicketDetailsBloc;

    // The router over this registry's routes, made and started on first use. It goes
    // before every singleton: its pages hold controllers that use them.
    Router &router();

private:
    std::unique_ptr<Router> m_router;
};

// The process-wide registry (or the one a LocatorOverride puts in its place).
Locator &locator();

// While it lives, locator() answers with another registry (tests).
class LocatorOverride
{
public:
    explicit LocatorOverride(Locator &replacement);
    ~LocatorOverride();
    LocatorOverride(const LocatorOverride &) = delete;
    LocatorOverride &operator=(const LocatorOverride &) = delete;

private:
    Locator *m_previous;
};

// Empties the process-wide registry when it goes. Made right after the application object,
// so the services go after the QML engine and its pages, and before the application.
class LocatorLifetime
{
public:
    LocatorLifetime() = default;
    ~LocatorLifetime();
    LocatorLifetime(const LocatorLifetime &) = delete;
    LocatorLifetime &operator=(const LocatorLifetime &) = delete;
};

// Fills the service registry in start-up order. Throws when a service cannot start
// (the start-up shows the error page then).
QCoro::Task<> setupLocator();
