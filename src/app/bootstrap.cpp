#include "app/bootstrap.h"

#include "platform/mpv_loader.h"
#include "utils/deep_link_handler.h"
#include "app/service_locator.h"
#include "utils/download_completion_notifier.h"

#include <QDebug>
#include <QPointer>
#include <exception>

Bootstrap::Steps Bootstrap::defaultSteps()
{
    return Steps{
        [] { MpvLoader::load(); },
        [] { return setupLocator(); },
        [] { return DownloadCompletionNotifier::instance().init(); },
        [] { return DeepLinkHandler::init(); },
    };
}

QString Bootstrap::errorPagePrefix() { return QStringLiteral("خطا در اجرای برنامه:\n"); }

Bootstrap::Bootstrap(Steps steps, QObject *parent) : QObject(parent), m_steps(std::move(steps)) {}

QString Bootstrap::errorPageText() const { return errorPagePrefix() + m_errorText; }

QCoro::Task<> Bootstrap::start()
{
    if (m_started)
        co_return;
    m_started = true;
    QPointer<Bootstrap> self(this);
    const Steps steps = m_steps; // the frame keeps its own copy if the view goes away
    QString error;
    try {
        if (steps.initMediaEngine)
            steps.initMediaEngine();
        if (steps.setupLocator)
            co_await steps.setupLocator();
        if (steps.initNotifier)
            co_await steps.initNotifier();
        if (steps.initDeepLinks)
            co_await steps.initDeepLinks();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty())
            error = QStringLiteral("unknown error");
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    if (!error.isNull()) {
        // A C++ exception carries no trace of where it was thrown, and one taken here would
        // only show this handler, so the trace after the line break stays empty.
        qDebug().noquote() << QStringLiteral("Bootstrap failed: ") + error + QLatin1Char('\n');
        if (!self)
            co_return;
        m_errorText = error;
        m_state = Failed;
        Q_EMIT stateChanged();
        co_return;
    }
    if (!self)
        co_return;
    m_state = Ready;
    Q_EMIT stateChanged();
}
