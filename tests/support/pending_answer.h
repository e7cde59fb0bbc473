#pragma once
#include "utils/data_state.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

// The signal half of PendingAnswer (a template cannot be a Q_OBJECT).
class PendingSignal : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void done();
};

// A repository call of a fake that the test answers when it chooses, in any order. The
// first answer counts; the waiting handler has resumed when finish() returns.
template <class T>
class PendingAnswer : public PendingSignal
{
public:
    std::optional<DataState<T>> answer;

    void finish(DataState<T> state)
    {
        if (answer)
            return;
        answer = std::move(state);
        Q_EMIT done();
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }
    void fail(const QString &message) { finish(DataError<T>(message)); }

    // The call's result: the answer once given.
    template <class Pending>
    static QCoro::Task<DataState<T>> answerOf(std::shared_ptr<Pending> pending)
    {
        if (!pending->answer)
            co_await qCoro(static_cast<PendingSignal *>(pending.get()), &PendingSignal::done);
        co_return *pending->answer;
    }
};
