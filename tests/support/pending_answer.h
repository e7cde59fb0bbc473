#pragma once
#include "utils/data_state.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

// Tells the waiting call that its answer is there.
class PendingAnswerSignal : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void done();
};

// One call of a fake that answers when the test chooses: the fake records it and returns
// answerOf(it); the awaiting code resumes once the test calls finish.
template<class T> class PendingAnswer : public PendingAnswerSignal
{
public:
    using Value = T;

    std::optional<T> answer;

    void finish(T value)
    {
        answer = std::move(value);
        Q_EMIT done();
    }
};

template<class Pending> QCoro::Task<typename Pending::Value> answerOf(std::shared_ptr<Pending> pending)
{
    if (!pending->answer)
        co_await qCoro(static_cast<PendingAnswerSignal *>(pending.get()), &PendingAnswerSignal::done);
    co_return *pending->answer;
}

// A repository call whose DataState the test gives when it chooses. The first answer counts,
// and the waiting handler has resumed when finish() returns.
template<class T> class PendingResult : public PendingAnswer<DataState<T>>
{
public:
    void finish(DataState<T> state)
    {
        if (this->answer)
            return;
        PendingAnswer<DataState<T>>::finish(std::move(state));
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }
    void fail(const QString &message) { finish(DataError<T>(message)); }

    template<class Pending> static QCoro::Task<DataState<T>> answerOf(std::shared_ptr<Pending> pending)
    {
        return ::answerOf(std::static_pointer_cast<PendingAnswer<DataState<T>>>(pending));
    }
};
