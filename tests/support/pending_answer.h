#pragma once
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
template <class T>
class PendingAnswer : public PendingAnswerSignal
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

template <class Pending>
QCoro::Task<typename Pending::Value> answerOf(std::shared_ptr<Pending> pending)
{
    if (!pending->answer)
        co_await qCoro(static_cast<PendingAnswerSignal *>(pending.get()), &PendingAnswerSignal::done);
    co_return *pending->answer;
}
