#pragma once
#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

namespace TimedTask {

// Tells a waiting coroutine that a task it stopped waiting for may have ended.
class Done : public QObject
{
    Q_OBJECT
signals:
    void done();
};

template<class T> struct State
{
    std::optional<T> result;
    bool ended = false;
    Done done;
};

template<class T> QCoro::Task<> runInto(QCoro::Task<T> task, std::shared_ptr<State<T>> state)
{
    try {
        state->result = co_await std::move(task);
    } catch (...) {
        // A failing task counts as one without a result.
    }
    state->ended = true;
    emit state->done.done();
}

// Waits for task at most timeout. Gives its result, or nothing when it failed or took
// too long; a later result is dropped. The task itself keeps running to its end.
template<class T> QCoro::Task<std::optional<T>> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds timeout)
{
    auto state = std::make_shared<State<T>>();
    runInto(std::move(task), state); // eager: may end right here
    if (!state->ended)
        co_await qCoro(&state->done, &Done::done, timeout);
    if (!state->ended)
        co_return std::nullopt;
    co_return std::move(state->result);
}

} // namespace TimedTask
