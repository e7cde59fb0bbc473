#pragma once
#include "core/image_network_access_manager.h"
#include "core/router.h"
#include "data/local/temp_db.h"
#include "data/remote/model/app/startup_data.h"
#include "data/remote/model/user/user_data.h"
#include "support/fake_service.h"
#include "support/quick_items.h"
#include "app/locator.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <functional>

// The application view with its own registry and router, shown at 1280 x 720 on "/main".
struct ShellScene
{
    Locator registry;
    LocatorOverride scope{registry};
    QQuickView view;

    explicit ShellScene(QSize size = QSize(1280, 720)) : ShellScene({}, size) { }

    // prepare fills the registry before the shell opens (its repositories, say).
    explicit ShellScene(const std::function<void(Locator &)> &prepare, QSize size = QSize(1280, 720))
    {
        if (prepare)
            prepare(registry);
        installImageNetworkAccess(*view.engine());
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmora/app/VelmoraApp.qml")));
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the test window was not exposed");
        router().go(QStringLiteral("/main"));
        settle();
    }

    // Waits until the shell shows, no page transition runs and the window has drawn the page
    // (a go shows its page at once: its layouts settle in the next frame, as a user sees it).
    void settle()
    {
        QTRY_VERIFY(shell());
        QTRY_VERIFY(!item("rootNavigator")->property("busy").toBool());
        QTRY_VERIFY(!item("shellNavigator")->property("busy").toBool());
        QSignalSpy drawn(&view, &QQuickWindow::frameSwapped);
        view.update();
        QTRY_VERIFY(drawn.count() > 0);
    }

    void go(const QString &location, const QVariant &extra = QVariant())
    {
        router().go(location, extra);
        settle();
    }

    Router &router() { return registry.router(); }
    QQuickItem *root() { return view.rootObject(); }
    QQuickItem *item(const char *name) { return QuickItems::find(root(), QString::fromLatin1(name)); }
    QQuickItem *shell() { return item("mainScreen"); }
    QQuickItem *header() { return item("mainHeader"); }
    QQuickItem *sidebar() { return item("mainSidebar"); }

    QStringList sidebarLabels(bool selectedOnly = false)
    {
        QStringList labels;
        for (QQuickItem *entry : QuickItems::findShown(sidebar(), QStringLiteral("sidebarItem")))
            if (!selectedOnly || entry->property("selected").toBool())
                labels.append(entry->property("label").toString());
        return labels;
    }

    QStringList activeHeaderButtons()
    {
        QStringList labels;
        for (QQuickItem *button : QuickItems::findShown(header(), QStringLiteral("headerNavButton")))
            if (button->property("active").toBool())
                labels.append(button->property("label").toString());
        return labels;
    }
};

// The signed-out state every test starts from.
inline void resetSession()
{
    TempDb::setIsLoggedIn(false);
    TempDb::setVipInfo(VipInfo{});
    TempDb::setUsername(QString());
    TempDb::setAvatar(QString());
    TempDb::setHaveUnreadNotif(false);
    TempDb::setGenres({});
}

// The sample account of the fixtures, signed in; images from imageOrigin when given.
inline void signInSampleUser(const QString &imageOrigin = QString())
{
    const UserData user = UserData::fromJson(Json::parse(fixture(QStringLiteral("user_data.json")).toStdString()));
    TempDb::setUsername(user.username);
    QString avatar = user.avatar;
    if (!imageOrigin.isEmpty())
        avatar.replace(QStringLiteral("http://127.0.0.1"), imageOrigin);
    TempDb::setAvatar(avatar);
    TempDb::setVipInfo(user.vipInfo.value_or(VipInfo{}));
    const StartupData startup =
        StartupData::fromJson(Json::parse(fixture(QStringLiteral("startup.json")).toStdString()));
    TempDb::setGenres(startup.genres);
    TempDb::setHaveUnreadNotif(startup.haveUnreadNotif);
    TempDb::setIsLoggedIn(true);
}
