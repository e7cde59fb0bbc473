#include "app/bootstrap.h"

#include "platform/mpv_loader.h"
#include "utils/deep_link_handler.h"
#include "app/locator.h"
#include "utils/download_completion_notifier.h"
#include "utils/stack_trace.h"
#include "utils/start_trace.h"

#include <QCoroThread>
#include <QDebug>
#include <QPointer>
#include <QThread>
#include <exception>
#include <memory>

Bootstrap::Steps Bootstrap::defaultSteps()
{
    return Steps{
        // The library is mapped when a page that plays first opens; the start only learns, in a
        // process of its own started once the window is made, that it loads.
        [] { MpvLoader::check(); },
        [] { return setupLocator(); },
        [] { return DownloadCompletionNotifier::instance().init(); },
        [] { return DeepLinkHandler::instance().init(); },
    };
}

QString Bootstrap::errorPagePrefix() { return QStringLiteral("خطا در اجرای برنامه:\n"); }

Bootstrap::Bootstrap(Steps steps, QObject *parent) : QObject(parent), m_steps(std::move(steps)) { }

QString Bootstrap::errorPageText() const { return errorPagePrefix() + m_errorText; }

QCoro::Task<> Bootstrap::start()
{
    if (m_started)
        co_return;
    m_started = true;
    StartTrace::mark("bootstrap");
    QPointer<Bootstrap> self(this);
    const Steps steps = m_steps; // the frame keeps its own copy if the view goes away
    QString error;
    try {
        // The media engine's step waits on a worker thread while the registry fills, so neither
        // waits for the other and the loading page keeps drawing. Its failure still comes
        // first, as the first step's.
        auto failure = std::make_shared<std::exception_ptr>();
        std::unique_ptr<QThread> worker;
        if (steps.initMediaEngine) {
            worker.reset(QThread::create([init = steps.initMediaEngine, failure] {
                try {
                    init();
                } catch (...) {
                    *failure = std::current_exception();
                }
            }));
            worker->start();
        }
        std::exception_ptr locatorFailure;
        try {
            if (steps.setupLocator)
                co_await steps.setupLocator();
        } catch (...) {
            locatorFailure = std::current_exception();
        }
        if (worker) {
            auto thread = qCoro(worker.get());
            QCoro::Task<bool> finished = thread.waitForFinished();
            co_await std::move(finished);
            worker->wait();
            if (*failure)
                std::rethrow_exception(*failure);
        }
        if (locatorFailure)
            std::rethrow_exception(locatorFailure);
        if (steps.initNotifier)
            co_await steps.initNotifier();
        if (steps.initDeepLinks)
            co_await steps.initDeepLinks();
        StartTrace::mark("bootstrap-ready");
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
