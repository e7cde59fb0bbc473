#pragma once
#include "data/remote/model/app/vip_info.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <type_traits>

class QQmlEngine;
class QJSEngine;
class SingleInstance;

// Links of the velmora: scheme. The program registers itself as the desktop's handler of
// the scheme at every start and acts on payment-verification links only: once the main
// page shows and the user is signed in, it refreshes the user data and reports the
// subscription in a snackbar. No link ever moves the router.
class DeepLinkHandler : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Asks the service for the user data (updating TempDb.vipInfo); true when it arrived.
    using RefreshUserData = std::function<QCoro::Task<bool>()>;

    // No default constructor: QML would build a second handler of its own with it instead of
    // asking create() for the one that holds the links.
    explicit DeepLinkHandler(RefreshUserData refreshUserData, QObject *parent = nullptr);
    ~DeepLinkHandler() override;

    static DeepLinkHandler &instance();
    static DeepLinkHandler *create(QQmlEngine *, QJSEngine *);

    // The link that started the program, and the source of later ones (a second start
    // hands its link over the one-instance channel). Set before init.
    void setLinkSource(QString initialLink, SingleInstance *laterLinks);
    // The user repository's refresh; the registry sets it once the repository exists.
    void setRefreshUserData(RefreshUserData refreshUserData) { m_refreshUserData = std::move(refreshUserData); }
    // How long each registration command may run before it is killed.
    void setCommandTimeout(std::chrono::milliseconds timeout) { m_commandTimeout = timeout; }

    // Starts the scheme registration without waiting for it (a hanging desktop tool never
    // holds up the start), listens for sign-ins and takes the links.
    QCoro::Task<> init();
    // The main page shows; a pending payment link may now be acted on.
    Q_INVOKABLE void markReady();
    // Acts on a pending payment link when the page is ready and the user signed in.
    QCoro::Task<> processPending();
    // Writes the desktop entry and runs update-desktop-database and xdg-mime, each with the
    // time-out. Failures print the register line; true when every step went well.
    QCoro::Task<bool> registerScheme();
    // A link from anywhere: a payment link is kept until it can be acted on.
    void handleUri(const QString &link);
    // A payment page was opened in this run. Anyone can send the return link, so only then
    // does a refresh without a subscription speak of a recorded payment.
    void notePaymentOpened() { m_paymentOpened = true; }

    bool pendingPaymentVerify() const { return m_pendingPaymentVerify; }
    bool uiReady() const { return m_uiReady; }
    bool processing() const { return m_processing; }

    static bool isPaymentVerify(const QString &link);
    // The seven lines of "com.velmora.app.desktop" for this executable.
    static QString desktopEntry(const QString &executablePath);
    // The Exec line's program argument: quoted and escaped by the Desktop Entry rules.
    static QString quotedExecArgument(const QString &path);
    // $APPIMAGE when it names a file (the mounted path vanishes at exit), else the running
    // executable with links resolved.
    static QString executablePath();
    // The first argument after the program's own that parses as a link with a scheme.
    static QString launchLink(const QStringList &arguments);
    // The report after the refresh; "" when there is nothing true to say.
    static QString messageFor(bool arrived, const VipInfo &vip, bool paymentOpened);

    static QString desktopFileName() { return QStringLiteral("com.velmora.app.desktop"); }

Q_SIGNALS:
    // The registration that init started has ended, however it ended.
    void registrationFinished();

private:
    QCoro::Task<QString> registerLinuxScheme();
    void onLoginChanged();
    void startProcessing();

    RefreshUserData m_refreshUserData;
    QString m_initialLink;
    QPointer<SingleInstance> m_laterLinks;
    QMetaObject::Connection m_linkSubscription;
    std::chrono::milliseconds m_commandTimeout{10000};
    bool m_pendingPaymentVerify = false;
    bool m_uiReady = false;
    bool m_processing = false;
    bool m_loginListenerAdded = false;
    bool m_paymentOpened = false;
};

static_assert(!std::is_default_constructible_v<DeepLinkHandler>);
