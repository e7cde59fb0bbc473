#pragma once
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QStringList>
#include <functional>

// The shell's navigation rules: the sidebar's items, which of them show, which is selected,
// and where the shell may go.
namespace MainShell {

struct SidebarItem
{
    QString label;
    QString icon; // asset path inside the module
    QString route;
    bool requiresLogin = false;
};

const QList<SidebarItem> &mainItems();
const QList<SidebarItem> &bottomItems();

// The items that show: every one when signed in, else those that need no account, in order.
QList<SidebarItem> visibleItems(const QList<SidebarItem> &items, bool isLoggedIn);

// "/main" only on "/main"; "/tickets" also on "/ticket-details"; any other route on its own
// path or below it ("/route/...").
bool isSelected(const QString &path, const QString &route);

// The fourteen places the header, the sidebar and the profile menu go to.
const QStringList &shellDestinations();
bool isShellDestination(const QString &route);

} // namespace MainShell

class QQmlEngine;
class QJSEngine;
class Router;

// Where the shell goes.
struct ShellNavCalls
{
    // Replaces the current location.
    std::function<void(const QString &location)> go;

    static ShellNavCalls over(Router *router);
};

// The rules above for the shell's QML: items as maps with label, icon, route, requiresLogin.
// Its calls are BoundCalls<ShellNavCalls>, bound in app/.
class ShellNav : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ShellNav *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QVariantList visibleMainItems(bool isLoggedIn) const;
    Q_INVOKABLE QVariantList visibleBottomItems(bool isLoggedIn) const;
    Q_INVOKABLE bool isSelected(const QString &path, const QString &route) const;
    // The path of a location ("/search?q=1" -> "/search").
    Q_INVOKABLE QString pathOf(const QString &location) const;
    // onItemTap: go (never push) to a shell destination; anything else is ignored.
    Q_INVOKABLE bool go(const QString &route) const;

private:
    explicit ShellNav(QObject *parent = nullptr) : QObject(parent) { }
};
