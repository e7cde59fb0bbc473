/*
 * Turns payment links into a subscription report and registers the program with the desktop. A
 * link only sets a pending flag in handleUri; that call, markReady and a sign-in each try
 * processPending, which goes on once all three conditions hold, in whatever order they came. While
 * one refresh runs, m_processing holds back the others, and a link that arrives meanwhile is taken
 * up when it ends. Registration runs beside this as its own coroutine, and its failures are
 * printed without stopping link handling.
 */
#include "utils/deep_link_handler.h"

#include "core/bloc.h"
#include "core/widgets/snackbar_service.h"
#include "data/local/temp_db.h"
#include "platform/single_instance.h"
#include "utils/checked_save.h"
#include "utils/deep_link.h"
#include "utils/stack_trace.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QCoroProcess>
#include <utility>

namespace {
void printFailure(const QString &prefix, const QString &error)
{
    qDebug().noquote() << prefix + error + QLatin1Char('\n') + stackTrace();
}

// Runs one desktop tool with its output dropped; "" when it ran to its end (its exit
// status is not looked at), else why not. A tool that outlives the time-out is killed.
QCoro::Task<QString> runTool(QString program, QStringList arguments, std::chrono::milliseconds timeout)
{
    // A missing program would only fail once the time-out has passed.
    if (QStandardPaths::findExecutable(program).isEmpty())
        co_return program + QStringLiteral(" could not be started: not found");
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    auto running = qCoro(process);
    const bool started = co_await running.start(program, arguments, QIODevice::ReadOnly, timeout);
    if (!started)
        co_return program + QStringLiteral(" could not be started: ") + process.errorString();
    // The time-out counts anew here, apart from the wait for the start, so with the default 10000
    // ms one tool can take almost 20 seconds before it is killed.
    if (!co_await running.waitForFinished(timeout)) {
        process.kill();
        // Blocks the thread for at most a second, so the killed tool can end before the QProcess
        // is destroyed.
        process.waitForFinished(1000);
        co_return program + QStringLiteral(" did not finish in time");
    }
    co_return QString();
}

// Desktop Entry string escapes, applied after the quoting rules.
QString escapeString(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            // A raw line break in the path would end the Exec line early and turn the rest into a
            // line of its own.
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            default:
                out += c;
        }
    }
    return out;
}
} // namespace

DeepLinkHandler::DeepLinkHandler(RefreshUserData refreshUserData, QObject *parent)
    : QObject(parent), m_refreshUserData(std::move(refreshUserData))
{ }

DeepLinkHandler::~DeepLinkHandler() = default;

DeepLinkHandler &DeepLinkHandler::instance()
{
    // Never deleted, so the reference stays valid until the process ends. Until setRefreshUserData
    // supplies a callable, processPending reports the data as not arrived.
    static DeepLinkHandler *handler = new DeepLinkHandler(RefreshUserData{});
    return *handler;
}

DeepLinkHandler *DeepLinkHandler::create(QQmlEngine *, QJSEngine *)
{
    DeepLinkHandler *handler = &instance();
    // Without this the QML engine would own the singleton and delete it with itself, while
    // instance() still hands it out.
    QJSEngine::setObjectOwnership(handler, QJSEngine::CppOwnership);
    return handler;
}

void DeepLinkHandler::setLinkSource(QString initialLink, SingleInstance *laterLinks)
{
    m_initialLink = std::move(initialLink);
    m_laterLinks = laterLinks;
}

QCoro::Task<> DeepLinkHandler::init()
{
    QPointer<DeepLinkHandler> self(this);
    // The pointer is passed as a parameter because a coroutine copies its parameters into its
    // frame, whereas a capture would die with the temporary lambda at the first suspension.
    fireAndForget(
        [](QPointer<DeepLinkHandler> handler) -> QCoro::Task<> {
            if (!handler)
                co_return;
            co_await handler->registerScheme();
            if (handler)
                Q_EMIT handler->registrationFinished();
        }(self),
        [](std::exception_ptr) {
            printFailure(QStringLiteral("DeepLink register error: "), QStringLiteral("failed"));
        });

    // A repeated init must not connect twice, or each login change would call onLoginChanged
    // twice.
    if (!m_loginListenerAdded) {
        m_loginListenerAdded = true;
        connect(TempDb::instance(), &TempDb::isLoggedInChanged, this, &DeepLinkHandler::onLoginChanged);
    }
    // The exchange empties the stored link, so another init does not handle it again.
    if (!m_initialLink.isEmpty())
        handleUri(std::exchange(m_initialLink, QString()));
    // The old connection is dropped first, so a later link is delivered once even after a second
    // init or a changed source.
    if (m_linkSubscription)
        disconnect(m_linkSubscription);
    if (m_laterLinks)
        m_linkSubscription = connect(m_laterLinks, &SingleInstance::messageReceived, this, &DeepLinkHandler::handleUri);
    co_return;
}

QCoro::Task<bool> DeepLinkHandler::registerScheme()
{
    const QString error = co_await registerLinuxScheme();
    if (error.isEmpty())
        co_return true;
    printFailure(QStringLiteral("DeepLink register error: "), error);
    co_return false;
}

QCoro::Task<QString> DeepLinkHandler::registerLinuxScheme()
{
    const QString home = qEnvironmentVariable("HOME");
    // Without HOME the registration is skipped; an empty string means no error, so registerScheme
    // returns true.
    if (home.isEmpty())
        co_return QString();
    const QString folder = home + QStringLiteral("/.local/share/applications");
    if (!QDir().mkpath(folder))
        co_return QStringLiteral("cannot create ") + folder;
    QString entryError;
    if (!CheckedSave::write(folder + QLatin1Char('/') + desktopFileName(), desktopEntry(executablePath()).toUtf8(),
                            &entryError))
        co_return QStringLiteral("cannot write ") + entryError;

    // Copied before the first wait. After it this coroutine touches no member, so it can finish
    // even if the handler is destroyed while a tool runs.
    const std::chrono::milliseconds timeout = m_commandTimeout;
    // Arguments made before the waits: GCC 12 mishandles temporaries inside co_await.
    const QStringList databaseArgs{folder};
    const QStringList mimeArgs{QStringLiteral("default"), desktopFileName(),
                               QStringLiteral("x-scheme-handler/velmora")};
    const QString database = QStringLiteral("update-desktop-database");
    const QString mime = QStringLiteral("xdg-mime");
    // A tool that is missing or times out here also keeps xdg-mime from running; a non-zero exit
    // status does not.
    const QString databaseError = co_await runTool(database, databaseArgs, timeout);
    if (!databaseError.isEmpty())
        co_return databaseError;
    const QString mimeError = co_await runTool(mime, mimeArgs, timeout);
    co_return mimeError;
}

void DeepLinkHandler::handleUri(const QString &link)
{
    if (!isPaymentVerify(link))
        return;
    // A flag and not a queue: several links that come before processing lead to one refresh and
    // one report.
    m_pendingPaymentVerify = true;
    startProcessing();
}

bool DeepLinkHandler::isPaymentVerify(const QString &link) { return DeepLink::isPaymentVerify(link); }

void DeepLinkHandler::markReady()
{
    m_uiReady = true;
    startProcessing();
}

void DeepLinkHandler::onLoginChanged()
{
    // The signal also fires on sign-out, which leaves a pending link waiting for the next sign-in.
    if (TempDb::isLoggedIn())
        startProcessing();
}

void DeepLinkHandler::startProcessing() { fireAndForget(processPending()); }

QCoro::Task<> DeepLinkHandler::processPending()
{
    // Returning here leaves the pending flag as it is, so the next event can try again.
    if (!m_pendingPaymentVerify || !m_uiReady || m_processing || !TempDb::isLoggedIn())
        co_return;
    // Both flags change before the first wait. A link arriving during the refresh sets the pending
    // flag again, and its own call stops at m_processing.
    m_processing = true;
    m_pendingPaymentVerify = false;
    QPointer<DeepLinkHandler> self(this);
    // The copy keeps the callable and its captures alive while its coroutine is suspended, even if
    // the member is replaced or the handler destroyed.
    const RefreshUserData refresh = m_refreshUserData;
    bool arrived = false;
    if (refresh) {
        try {
            arrived = co_await refresh();
        } catch (...) {
            arrived = false; // reported as data that did not arrive
        }
    }
    // The handler may have been destroyed during the refresh; from here on members are used.
    if (!self)
        co_return;
    // The subscription is read only now, so it includes what the refresh stored.
    const QString message = messageFor(arrived, TempDb::vipInfo(), m_paymentOpened);
    if (!message.isEmpty())
        showVelmoraSnackbarMessage(message);
    // Must be cleared before the call below, which would otherwise return at the m_processing
    // check. That call ends the chain when no new link is pending.
    m_processing = false;
    // A link that came during the refresh would otherwise wait for an event that may not come.
    startProcessing();
}

QString DeepLinkHandler::messageFor(bool arrived, const VipInfo &vip, bool paymentOpened)
{
    if (!arrived)
        return QStringLiteral("خطا در دریافت اطلاعات اشتراک");
    // The order of the cases matters: a failed refresh is reported whatever the stored
    // subscription says, and a missing subscription stays silent unless a payment page was opened
    // in this run.
    if (!vip.haveVip && !paymentOpened)
        return {};
    if (!vip.haveVip)
        return QStringLiteral(
            "پرداخت ثبت شد؛ وضعیت اشتراک هنوز به‌روز نشده است. کمی بعد دوباره بررسی کنید");
    // With days at 0 the text leaves out the count; with 30 it ends in the separator, "30" and the
    // words for days remaining.
    if (vip.days < 1)
        return QStringLiteral("اشتراک شما با موفقیت فعال شد");
    return QStringLiteral("اشتراک شما با موفقیت فعال شد · ") + QString::number(vip.days)
           + QStringLiteral(" روز باقی‌مانده");
}

QString DeepLinkHandler::quotedExecArgument(const QString &path)
{
    // Two layers of escaping: for /a$b the loop gives /a\$b, and escapeString doubles the
    // backslash, so the entry holds "/a\\$b" in quotes. A backslash in the path thus ends up as
    // four.
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%'); // "%%" is a literal "%", not a field code
        quoted += c;
    }
    return escapeString(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

QString DeepLinkHandler::desktopEntry(const QString &executablePath)
{
    // The %u stands outside the quoted path, so its percent sign is not doubled and the desktop
    // replaces it with the link.
    return QStringLiteral("[Desktop Entry]\n"
                          "Name=Velmora\n"
                          "Exec=")
           + quotedExecArgument(executablePath)
           + QStringLiteral(" %u\n"
                            "Type=Application\n"
                            "Terminal=false\n"
                            "Categories=AudioVideo;Player;\n"
                            "MimeType=x-scheme-handler/velmora;\n");
}

QString DeepLinkHandler::executablePath()
{
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    // A value naming a folder or a vanished file fails isFile and falls through to the running
    // executable.
    if (!appImage.isEmpty() && QFileInfo(appImage).isFile())
        return QFileInfo(appImage).canonicalFilePath();
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

QString DeepLinkHandler::launchLink(const QStringList &arguments) { return DeepLink::launchLink(arguments); }
