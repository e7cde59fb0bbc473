#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <QCoroQmlTask>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

class QQmlEngine;
class QJSEngine;

// What a route builds for one opening of its page.
struct RoutePage
{
    QUrl page; // the QML page
    QVariantMap props; // its initial properties besides routeEntry and controller
    QVariant args; // the route's argument after its fallbacks; none when it takes none
    std::unique_ptr<QObject> owned; // a fresh controller: closed and destroyed with the page
    QObject *shared = nullptr; // an application-wide controller: never destroyed by a page
};

enum class RoutePlace { root, shell };

struct RouteDef
{
    QString path;
    RoutePlace place = RoutePlace::root;
    std::function<RoutePage(const QVariant &extra)> build;
};

struct RouteTable
{
    QString initialLocation;
    std::function<RoutePage()> shell; // the frame around the shell routes
    std::vector<RouteDef> routes; // in match order
    std::function<RoutePage(const QString &location)> notFound; // a path no route matches
};

// The end of one opened page: the value it was popped with, or none. Whoever pushed the
// page may await it; it resumes from the event loop, never inside a navigation.
class RouteCompletion
{
public:
    bool isDone() const { return m_done; }
    const QVariant &result() const { return m_result; }
    void complete(const QVariant &result);

    struct Awaiter
    {
        std::shared_ptr<RouteCompletion> completion;
        bool await_ready() const noexcept { return completion->m_done; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { completion->m_waiter = waiter; }
        QVariant await_resume() const { return completion->m_result; }
    };

private:
    bool m_done = false;
    QVariant m_result;
    std::coroutine_handle<> m_waiter;
};

// One page on one navigator: its path, argument, page and controller. It lives as long as
// its page item (or, with no view, until it leaves its navigator) and takes its owned
// controller with it.
class RouteEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QVariant extra READ extra CONSTANT)
    Q_PROPERTY(QVariant args READ args CONSTANT)
    Q_PROPERTY(QUrl page READ page CONSTANT)
    Q_PROPERTY(QObject *controller READ controller CONSTANT)
    Q_PROPERTY(QQuickItem *item READ item NOTIFY itemChanged)
    Q_PROPERTY(bool interceptPop READ interceptPop WRITE setInterceptPop NOTIFY interceptPopChanged)

public:
    RouteEntry(QString path, QVariant extra, RoutePage page, QObject *parent);
    ~RouteEntry() override;

    const QString &path() const { return m_path; }
    const QVariant &extra() const { return m_extra; }
    const QVariant &args() const { return m_args; }
    const QUrl &page() const { return m_page; }
    const QVariantMap &props() const { return m_props; }
    QObject *controller() const;
    bool ownsController() const { return m_owned != nullptr; }
    QQuickItem *item() const { return m_item; }

    // A page that runs its own leave flow sets this: the router's pop then only asks it
    // (popRequested), and the page ends with Router::completePop.
    bool interceptPop() const { return m_interceptPop; }
    void setInterceptPop(bool intercept);

    bool isDone() const { return m_completion->isDone(); }
    std::shared_ptr<RouteCompletion> completion() const { return m_completion; }

    // The page's initial properties: its own, the entry and the controller (when it has one).
    Q_INVOKABLE QVariantMap initialProperties();

Q_SIGNALS:
    // Once: the page left with this value (none when it was dropped).
    void finished(const QVariant &result);
    void popRequested();
    void interceptPopChanged();
    void itemChanged();

private:
    friend class Navigator;
    friend class Router;
    void finish(const QVariant &result);
    void setItem(QQuickItem *item);

    QString m_path;
    QVariant m_extra;
    QVariant m_args;
    QUrl m_page;
    QVariantMap m_props;
    std::unique_ptr<QObject> m_owned;
    QPointer<QObject> m_shared;
    QPointer<QQuickItem> m_item;
    bool m_interceptPop = false;
    std::shared_ptr<RouteCompletion> m_completion = std::make_shared<RouteCompletion>();
};

// One stack of pages, mirrored by one StackView through NavigatorDriver.qml.
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    explicit Navigator(QObject *parent = nullptr);
    ~Navigator() override;

    int depth() const;
    RouteEntry *top() const;
    bool contains(const RouteEntry *entry) const;
    QList<RouteEntry *> entries() const;
    Q_INVOKABLE QList<QObject *> entryObjects() const;

    // The view made this entry's page item: the entry now lives as long as the item.
    Q_INVOKABLE void adopt(RouteEntry *entry, QQuickItem *item);

Q_SIGNALS:
    void pushed(RouteEntry *entry);
    void popped(RouteEntry *entry); // the top entry left
    void poppedTo(RouteEntry *entry); // every entry above this one left
    void replaced(RouteEntry *entry); // every entry left; this one is the only one now
    void cleared(); // every entry left
    void depthChanged();

private:
    friend class Router;
    void push(RouteEntry *entry);
    void popTop(const QVariant &result);
    void popTo(RouteEntry *entry);
    void replace(RouteEntry *entry);
    void clear();
    // The entry left this navigator: it ends, and goes now unless its page item holds it.
    void release(RouteEntry *entry, const QVariant &result);
    void prune();

    QList<QPointer<RouteEntry>> m_entries;
};

// The program's navigation: the window's navigator and the shell's, the route table, and
// go, push, pop and canPop over them. Locations of the program's own scheme never move the
// user (the deep-link handler acts on those).
class Router : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(QString shellLocation READ shellLocation NOTIFY changed)
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
    Q_PROPERTY(Navigator *root READ root CONSTANT)
    Q_PROPERTY(Navigator *shell READ shell CONSTANT)

public:
    explicit Router(RouteTable table, QObject *parent = nullptr);
    ~Router() override;

    // The instance QML's Router singleton answers with, asked for when QML first needs it.
    // The wiring hands it in; the router itself knows no registry.
    using InstanceProvider = Router *(*)();
    static void setInstanceProvider(InstanceProvider provider);
    static Router *create(QQmlEngine *, QJSEngine *);

    Navigator *root() const { return m_root; }
    Navigator *shell() const { return m_shell; }

    // The top page's path: the shell's top while the shell is on top.
    QString location() const;
    QString shellLocation() const;
    QString lastAppLocation() const { return m_lastAppLocation; }
    bool canPop() const;

    // Goes to the initial location.
    void start();

    // Replaces the stack concerned: a shell route keeps the shell (dropping the pages above
    // it) and replaces the shell's pages; any other route replaces the window's pages.
    Q_INVOKABLE void go(const QString &location, const QVariant &extra = QVariant());
    // Opens a page over the current one; completes with the value it is popped with (none
    // when it is dropped). The page is open when this returns, awaited or not.
    QCoro::Task<QVariant> pushAndWait(QString location, QVariant extra = QVariant());
    // The same for QML: Router.push(path, extra).then(function (result) { ... }).
    Q_INVOKABLE QCoro::QmlTask push(const QString &location, const QVariant &extra = QVariant());
    // Opens a page and gives its entry; the entry ends (finished) when the page goes.
    RouteEntry *open(const QString &location, const QVariant &extra = QVariant());
    // Pops the window's top page, else the shell's; nothing when neither can pop. A page
    // that intercepts pops is only asked (popRequested).
    Q_INVOKABLE void pop(const QVariant &result = QVariant());
    // A page that intercepted the pop ends its leave flow: it goes when it is still on top.
    Q_INVOKABLE bool completePop(RouteEntry *entry, const QVariant &result = QVariant());

Q_SIGNALS:
    void changed();

private:
    // The redirect run before every navigation: true when the user stays where they are.
    bool redirect(const QUrl &target);
    const RouteDef *find(const QString &path) const;
    RouteEntry *build(const QString &path, const QVariant &extra, RoutePage page, Navigator *navigator);
    RouteEntry *buildRoute(const RouteDef &route, const QVariant &extra, Navigator *navigator);
    RouteEntry *buildNotFound(const QUrl &target);
    void goShell(RouteEntry *entry);
    void goRoot(RouteEntry *entry);
    bool shellOnTop() const;
    Navigator *popTarget() const;

    RouteTable m_table;
    Navigator *m_root;
    Navigator *m_shell;
    QPointer<RouteEntry> m_shellEntry;
    QString m_lastAppLocation;
};

// Replaces the location of this router while it lives; nothing once it has gone.
std::function<void(const QString &location)> routerGo(Router *router);
