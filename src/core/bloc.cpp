/*
 * Runs a controller's event handlers and contains their failures. An event goes through dispatch()
 * to the handler stored for its exact type; a coroutine handler goes on through spawn().
 * Exceptions from both kinds end in onError().
 */
#include "core/bloc.h"

namespace {
QCoro::Task<> guarded(QCoro::Task<> task, std::function<void(std::exception_ptr)> onError)
{
    try {
        co_await std::move(task);
    } catch (...) {
        if (onError)
            onError(std::current_exception());
    }
}
} // namespace

BlocGuard::BlocGuard(const BlocBase *bloc) : m_bloc(bloc) { }

BlocGuard::operator bool() const { return m_bloc && !m_bloc->isClosed(); }

void fireAndForget(QCoro::Task<> task, std::function<void(std::exception_ptr)> onError)
{
    // The wrapper's frame keeps itself alive until the task ends (tasks start eagerly).
    guarded(std::move(task), std::move(onError));
}

BlocBase::BlocBase(QObject *parent) : QObject(parent) { }

BlocBase::~BlocBase() { m_closed = true; }

void BlocBase::close()
{
    if (m_closed)
        return;
    // Set before onClose(), so a close() called from within it returns at once.
    m_closed = true;
    onClose();
    Q_EMIT closedChanged();
}

void BlocBase::spawn(QCoro::Task<> task)
{
    // The task may outlive the controller; a late failure is then dropped.
    QPointer<BlocBase> self(this);
    fireAndForget(std::move(task), [self](std::exception_ptr error) {
        if (self)
            self->onError(error);
    });
}

void BlocBase::onError(std::exception_ptr) { }

void BlocBase::addHandler(std::type_index type, Handler handler) { m_handlers[type] = std::move(handler); }

void BlocBase::dispatch(std::type_index type, const void *event)
{
    if (m_closed)
        return;
    const auto it = m_handlers.find(type);
    Q_ASSERT_X(it != m_handlers.end(), metaObject()->className(), "an event without a handler");
    if (it == m_handlers.end())
        return;
    // Catches what a plain handler throws; a coroutine's exception travels in its task instead.
    try {
        it->second(event);
    } catch (...) {
        onError(std::current_exception());
    }
}
