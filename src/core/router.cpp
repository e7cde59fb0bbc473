/*
 * Moves between pages on two stacks: the root stack, and the shell stack whose pages belong to one
 * frame entry on the root. A location passes redirect, is matched by path in the route table and
 * becomes a RouteEntry held by a Navigator. When an entry leaves its stack, the Navigator updates
 * its list and signals first, then finishes the entry, which closes the controller it owns and
 * hands the result to whoever awaits it. An entry with a page item lives as long as that item;
 * without one the Navigator deletes it.
 */
#include "core/router.h"

#include "core/bloc.h"
#include "core/route_extra.h"

#include <QCoreApplication>
#include <QCoroQml>
#include <QJSEngine>
#include <QQmlEngine>
#include <utility>

namespace {
Router::InstanceProvider s_instanceProvider = nullptr;

// The QML engine may claim a parentless object returned to it and delete it while C++ still uses
// it; explicit C++ ownership rules that out.
void keepFromGarbageCollector(QObject *object)
{
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
}
} // namespace

// ---------------------------------------------------------------- RouteCompletion

void RouteCompletion::complete(const QVariant &result)
{
    if (m_done)
        return;
    // Flag and result are set before the waiter is resumed, because without an application object
    // it runs right here. Later calls return above, so the first result stands.
    m_done = true;
    m_result = result;
    // The queued call captures just this handle, so it does not touch the completion when it runs
    // later.
    const std::coroutine_handle<> waiter = std::exchange(m_waiter, {});
    if (!waiter)
        return;
    // Resumed from the event loop, so the awaiting code never runs inside a navigation.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    else
        waiter.resume();
}

// ---------------------------------------------------------------- RouteEntry

RouteEntry::RouteEntry(QString path, QVariant extra, RoutePage page, QObject *parent)
    : QObject(parent), m_path(std::move(path)), m_extra(std::move(extra)), m_args(std::move(page.args)),
      m_page(std::move(page.page)), m_props(std::move(page.props)), m_owned(std::move(page.owned)),
      m_shared(page.shared)
{
    // The entry and its controller are both passed to the page by initialProperties, so each is
    // protected before QML can see it.
    keepFromGarbageCollector(this);
    keepFromGarbageCollector(m_owned.get());
    keepFromGarbageCollector(m_shared.data());
}

RouteEntry::~RouteEntry()
{
    // An entry destroyed without a pop, for example together with its page item, still answers its
    // waiter, with an empty result. After a pop this does nothing.
    finish(QVariant());
    m_owned.reset();
}

// An owned controller takes precedence over a shared one. finish closes only the owned one, as a
// shared one does not belong to this entry.
QObject *RouteEntry::controller() const { return m_owned ? m_owned.get() : m_shared.data(); }

void RouteEntry::setInterceptPop(bool intercept)
{
    if (m_interceptPop == intercept)
        return;
    m_interceptPop = intercept;
    Q_EMIT interceptPopChanged();
}

QVariantMap RouteEntry::initialProperties()
{
    // Works on a copy, so m_props stays as the page gave it. The inserts below replace any page
    // property named routeEntry or controller.
    QVariantMap props = m_props;
    props.insert(QStringLiteral("routeEntry"), QVariant::fromValue<QObject *>(this));
    if (QObject *c = controller())
        props.insert(QStringLiteral("controller"), QVariant::fromValue<QObject *>(c));
    return props;
}

void RouteEntry::finish(const QVariant &result)
{
    if (m_completion->isDone())
        return;
    // The page has left: its own controller handles nothing more, even while the page
    // still animates out.
    if (auto *bloc = qobject_cast<BlocBase *>(m_owned.get()))
        bloc->close();
    m_completion->complete(result);
    Q_EMIT finished(result);
}

void RouteEntry::setItem(QQuickItem *item)
{
    m_item = item;
    // The page item now owns the entry in place of the Navigator it was built under, and deletes
    // it along with itself.
    setParent(item);
    Q_EMIT itemChanged();
}

// ---------------------------------------------------------------- Navigator

Navigator::Navigator(QObject *parent) : QObject(parent) { }

// Entries it still owns go with it; entries held by page items go with those items.
Navigator::~Navigator() = default;

// Counts live entries only; m_entries may still hold null pointers until prune has run.
int Navigator::depth() const { return int(entries().size()); }

RouteEntry *Navigator::top() const
{
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it)
        if (*it)
            return it->data();
    return nullptr;
}

bool Navigator::contains(const RouteEntry *entry) const
{
    return entry && entries().contains(const_cast<RouteEntry *>(entry));
}

QList<RouteEntry *> Navigator::entries() const
{
    QList<RouteEntry *> list;
    for (const QPointer<RouteEntry> &entry : m_entries)
        if (entry)
            list.append(entry.data());
    return list;
}

QList<QObject *> Navigator::entryObjects() const
{
    QList<QObject *> list;
    for (RouteEntry *entry : entries())
        list.append(entry);
    return list;
}

void Navigator::adopt(RouteEntry *entry, QQuickItem *item)
{
    if (entry && item)
        entry->setItem(item);
}

void Navigator::push(RouteEntry *entry)
{
    m_entries.append(entry);
    // QPointers are already null when destroyed is emitted, so prune finds and drops the entry of
    // a deleted page.
    connect(entry, &QObject::destroyed, this, &Navigator::prune);
    Q_EMIT pushed(entry);
    Q_EMIT depthChanged();
}

void Navigator::popTop(const QVariant &result)
{
    // Clears dead entries first, so the last one taken below is a live page and not a null
    // pointer.
    prune();
    if (m_entries.isEmpty())
        return;
    RouteEntry *entry = m_entries.takeLast().data();
    Q_EMIT popped(entry);
    Q_EMIT depthChanged();
    release(entry, result);
}

void Navigator::popTo(RouteEntry *target)
{
    prune();
    QList<RouteEntry *> dropped;
    // A stack of A, B, C with target A drops C and then B. A target that is not on the stack would
    // empty it, which is why goShell checks contains first.
    while (!m_entries.isEmpty() && m_entries.constLast() != target)
        dropped.append(m_entries.takeLast().data());
    if (dropped.isEmpty())
        return;
    Q_EMIT poppedTo(target);
    Q_EMIT depthChanged();
    for (RouteEntry *entry : std::as_const(dropped))
        release(entry, QVariant());
}

void Navigator::replace(RouteEntry *entry)
{
    // The old entries are noted before the list is overwritten and released only after the
    // signals, topmost first. Their finish therefore runs with the new page already in place.
    QList<RouteEntry *> dropped = entries();
    m_entries = {entry};
    connect(entry, &QObject::destroyed, this, &Navigator::prune);
    Q_EMIT replaced(entry);
    Q_EMIT depthChanged();
    for (auto it = dropped.crbegin(); it != dropped.crend(); ++it)
        release(*it, QVariant());
}

void Navigator::clear()
{
    QList<RouteEntry *> dropped = entries();
    m_entries.clear();
    // An empty stack gives no signal, so goRoot and goShell can clear the shell without checking
    // it.
    if (dropped.isEmpty())
        return;
    Q_EMIT cleared();
    Q_EMIT depthChanged();
    for (auto it = dropped.crbegin(); it != dropped.crend(); ++it)
        release(*it, QVariant());
}

void Navigator::release(RouteEntry *entry, const QVariant &result)
{
    entry->finish(result);
    // Without a page item nothing else holds it. Later, not now: the caller may be a
    // handler of the very controller the entry owns.
    if (!entry->item())
        entry->deleteLater();
}

void Navigator::prune()
{
    const auto before = m_entries.size();
    m_entries.removeIf([](const QPointer<RouteEntry> &entry) { return entry.isNull(); });
    if (m_entries.size() != before)
        Q_EMIT depthChanged();
}

// ---------------------------------------------------------------- Router

Router::Router(RouteTable table, QObject *parent)
    : QObject(parent), m_table(std::move(table)), m_root(new Navigator(this)), m_shell(new Navigator(this)),
      m_lastAppLocation(m_table.initialLocation)
{
    // Any change of depth on either stack counts as a change of the router, including pages that
    // vanish through prune.
    connect(m_root, &Navigator::depthChanged, this, &Router::changed);
    connect(m_shell, &Navigator::depthChanged, this, &Router::changed);
    // QML reads push's result through QCoro's task type.
    static const bool registered = [] {
        QCoro::Qml::registerTypes();
        return true;
    }();
    Q_UNUSED(registered);
}

Router::~Router()
{
    // The shell's pages first: they sit inside the shell's frame.
    delete m_shell;
    delete m_root;
}

void Router::setInstanceProvider(InstanceProvider provider) { s_instanceProvider = provider; }

Router *Router::create(QQmlEngine *, QJSEngine *)
{
    // The provider has to be set before this call; otherwise the result is null, with a warning.
    Router *router = s_instanceProvider ? s_instanceProvider() : nullptr;
    if (!router)
        qWarning("Router: no instance was handed in");
    keepFromGarbageCollector(router);
    return router;
}

QString Router::location() const
{
    RouteEntry *top = m_root->top();
    if (!top)
        return QString();
    // The frame's own path is empty, so the page shown inside the shell supplies the location.
    if (top == m_shellEntry)
        return shellLocation();
    return top->path();
}

QString Router::shellLocation() const
{
    RouteEntry *top = m_shell->top();
    return top ? top->path() : QString();
}

bool Router::canPop() const { return popTarget() != nullptr; }

void Router::start() { go(m_table.initialLocation); }

bool Router::redirect(const QUrl &target)
{
    // True tells go and open to drop the navigation and leave both stacks alone. For other targets
    // the path is remembered without its query, so "/a?x=1" is kept as "/a", and this happens
    // before the lookup, even for a path no route has.
    if (target.scheme().toLower() == QLatin1String("velmora"))
        return true;
    if (!target.path().isEmpty())
        m_lastAppLocation = target.path();
    return false;
}

const RouteDef *Router::find(const QString &path) const
{
    for (const RouteDef &route : m_table.routes)
        if (route.path == path)
            return &route;
    return nullptr;
}

RouteEntry *Router::build(const QString &path, const QVariant &extra, RoutePage page, Navigator *navigator)
{
    return new RouteEntry(path, extra, std::move(page), navigator);
}

RouteEntry *Router::buildRoute(const RouteDef &route, const QVariant &extra, Navigator *navigator)
{
    // The entry carries the route's path, not the full location. A route without a build function
    // still gets an entry, with an empty page.
    return build(route.path, extra, route.build ? route.build(extra) : RoutePage{}, navigator);
}

RouteEntry *Router::buildNotFound(const QUrl &target)
{
    // The page receives the whole target as text, while the entry keeps only the path.
    RoutePage page = m_table.notFound ? m_table.notFound(target.toString()) : RoutePage{};
    return build(target.path(), QVariant(), std::move(page), m_root);
}

void Router::go(const QString &location, const QVariant &extra)
{
    const QUrl target(location);
    if (redirect(target))
        return;
    const QVariant value = RouteExtra::normalized(extra);
    // Only the path is compared, exactly, and the first match wins. The query is not passed on to
    // the page; its data comes through extra.
    const RouteDef *route = find(target.path());
    if (!route)
        goRoot(buildNotFound(target));
    else if (route->place == RoutePlace::shell)
        goShell(buildRoute(*route, value, m_shell));
    else
        goRoot(buildRoute(*route, value, m_root));
    // goRoot updates m_shellEntry after the stacks have signalled, so this last signal is the one
    // sent with everything settled.
    Q_EMIT changed();
}

RouteEntry *Router::open(const QString &location, const QVariant &extra)
{
    const QUrl target(location);
    if (redirect(target))
        return nullptr;
    const QVariant value = RouteExtra::normalized(extra);
    const RouteDef *route = find(target.path());
    RouteEntry *entry = nullptr;
    if (!route) {
        entry = buildNotFound(target);
        m_root->push(entry);
    } else if (route->place == RoutePlace::root) {
        entry = buildRoute(*route, value, m_root);
        m_root->push(entry);
    } else {
        entry = buildRoute(*route, value, m_shell);
        // A shell page opened while no shell shows (the program never does this) goes
        // there as with go.
        if (shellOnTop())
            m_shell->push(entry);
        else
            goShell(entry);
    }
    Q_EMIT changed();
    return entry;
}

// The arguments are taken by value because the coroutine outlives the call, and references could
// dangle while it waits. QCoro tasks start at once, so the page is open before the caller gets the
// task.
QCoro::Task<QVariant> Router::pushAndWait(QString location, QVariant extra)
{
    RouteEntry *entry = open(location, extra);
    if (!entry)
        co_return QVariant();
    // A named awaiter: GCC 12 destroys a temporary one twice.
    RouteCompletion::Awaiter completion{entry->completion()};
    co_return co_await completion;
}

QCoro::QmlTask Router::push(const QString &location, const QVariant &extra) { return pushAndWait(location, extra); }

void Router::pop(const QVariant &result)
{
    Navigator *navigator = popTarget();
    if (!navigator)
        return;
    RouteEntry *top = navigator->top();
    // An intercepting page is only asked. It leaves when completePop is called for it, which skips
    // this test.
    if (top->interceptPop()) {
        Q_EMIT top->popRequested();
        return;
    }
    navigator->popTop(RouteExtra::normalized(result));
    Q_EMIT changed();
}

bool Router::completePop(RouteEntry *entry, const QVariant &result)
{
    Navigator *navigator = popTarget();
    // False when another page has since opened above the entry, or when it is the last page left
    // and cannot be popped.
    if (!navigator || !entry || navigator->top() != entry)
        return false;
    navigator->popTop(RouteExtra::normalized(result));
    Q_EMIT changed();
    return true;
}

void Router::goShell(RouteEntry *entry)
{
    // A frame still on the root stack is kept and just uncovered, so moving between shell pages
    // does not rebuild it.
    if (m_shellEntry && m_root->contains(m_shellEntry)) {
        m_root->popTo(m_shellEntry);
    } else {
        // The new entry is already built with m_shell as its parent, but it is not in the list
        // yet, so this clear does not release it.
        m_shell->clear();
        RoutePage page = m_table.shell ? m_table.shell() : RoutePage{};
        page.props.insert(QStringLiteral("shellNavigator"), QVariant::fromValue<QObject *>(m_shell));
        RouteEntry *frame = build(QString(), QVariant(), std::move(page), m_root);
        m_root->replace(frame);
        // Until this is set, location gives the frame's empty path. The replace below signals
        // again once frame and page are both in place.
        m_shellEntry = frame;
    }
    m_shell->replace(entry);
}

void Router::goRoot(RouteEntry *entry)
{
    // The shell's pages finish before the frame that contains them.
    m_shell->clear();
    m_root->replace(entry);
    m_shellEntry = nullptr;
}

bool Router::shellOnTop() const { return m_shellEntry && m_root->top() == m_shellEntry; }

Navigator *Router::popTarget() const
{
    // With the frame and A on the root and X, Y in the shell, pops remove A, then Y, and then find
    // no target. The last page of a stack and the frame under it thus stay.
    if (m_root->depth() > 1)
        return m_root;
    if (shellOnTop() && m_shell->depth() > 1)
        return m_shell;
    return nullptr;
}

std::function<void(const QString &location)> routerGo(Router *router)
{
    // The returned function may outlive the router; the QPointer then reads null and the call does
    // nothing.
    return [router = QPointer<Router>(router)](const QString &location) {
        if (router)
            router->go(location);
    };
}
