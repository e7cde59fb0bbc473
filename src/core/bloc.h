#pragma once
#include "utils/copy_with.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

class BlocBase;

// Taken before a co_await; afterwards it is true only while the controller still exists
// and is open. A handler checks it after every wait and touches nothing of `this` before.
class BlocGuard
{
public:
    explicit BlocGuard(const BlocBase *bloc);
    explicit operator bool() const;

private:
    QPointer<const BlocBase> m_bloc;
};

// Runs a task nobody awaits. Whatever it throws is caught here and handed to onError,
// so no failure escapes into the event loop.
void fireAndForget(QCoro::Task<> task, std::function<void(std::exception_ptr)> onError = {});

// The part of every page controller that does not depend on its state type: closed-ness,
// the stateChanged signal and the event handlers. See Bloc below.
class BlocBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool closed READ isClosed NOTIFY closedChanged)

public:
    ~BlocBase() override;

    bool isClosed() const { return m_closed; }
    // Later events are ignored and later emissions dropped; a handler still waiting stops
    // at its next guard. The owner closes a controller before destroying it. Idempotent.
    Q_INVOKABLE void close();

    // Starts the handler registered for the event's type as its own task: handlers run
    // interleaved at their waits, nothing queues them. Ignored once closed.
    template<class Event> void add(Event event) { dispatch(std::type_index(typeid(Event)), &event); }

Q_SIGNALS:
    // Every emission, also of a state equal to the last one.
    void stateChanged();
    void closedChanged();

protected:
    explicit BlocBase(QObject *parent = nullptr);

    BlocGuard guard() const { return BlocGuard(this); }

    // Registers the handler of one event type. A coroutine handler takes its event by
    // value: the caller's copy is gone at the handler's first wait.
    template<class Event, class Self> void on(QCoro::Task<> (Self::*handler)(Event))
    {
        static_assert(!std::is_reference_v<Event>, "take the event by value");
        static_assert(std::is_base_of_v<BlocBase, Self>);
        Self *self = static_cast<Self *>(this);
        addHandler(std::type_index(typeid(std::decay_t<Event>)), [self, handler](const void *event) {
            self->spawn((self->*handler)(*static_cast<const std::decay_t<Event> *>(event)));
        });
    }
    // A handler that never waits.
    template<class Event, class Self> void on(void (Self::*handler)(Event))
    {
        static_assert(std::is_base_of_v<BlocBase, Self>);
        using Plain = std::remove_cvref_t<Event>;
        Self *self = static_cast<Self *>(this);
        addHandler(std::type_index(typeid(Plain)),
                   [self, handler](const void *event) { (self->*handler)(*static_cast<const Plain *>(event)); });
    }

    // A task of this controller that nobody awaits; its failure goes to onError.
    void spawn(QCoro::Task<> task);

    // Called once by close(): cancel requests in flight, drop connections.
    virtual void onClose() { }
    // A handler failed with an exception. The default ignores it: handlers turn their
    // expected failures into states themselves.
    virtual void onError(std::exception_ptr error);

private:
    using Handler = std::function<void(const void *event)>;
    void addHandler(std::type_index type, Handler handler);
    void dispatch(std::type_index type, const void *event);

    std::unordered_map<std::type_index, Handler> m_handlers;
    bool m_closed = false;
};

// The one controller base. A concrete controller names its state type and declares the
// property QML reads:
//
//   class SearchBloc : public Bloc<SearchState>
//   {
//       Q_OBJECT
//       Q_PROPERTY(SearchState state READ state NOTIFY stateChanged)
//   public:
//       explicit SearchBloc(VideoRepository *repository);
//       Q_INVOKABLE void query(const QString &text) { add(SearchQueryEvent{text}); }
//   private:
//       QCoro::Task<> onSearchQuery(SearchQueryEvent event);
//   };
//
// States are Q_GADGET values with copyWith (see tests/core/test_bloc.cpp for the pattern).
template<class State> class Bloc : public BlocBase
{
public:
    using StateType = State;

    const State &state() const { return m_state; }

protected:
    explicit Bloc(State initial, QObject *parent = nullptr) : BlocBase(parent), m_state(std::move(initial)) { }

    // Every call reaches the page, equal or not; dropped once closed.
    void emitState(State next)
    {
        if (isClosed())
            return;
        m_state = std::move(next);
        Q_EMIT stateChanged();
    }

private:
    State m_state;
};
