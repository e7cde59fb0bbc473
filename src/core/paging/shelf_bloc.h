#pragma once
#include "core/bloc.h"
#include "core/paging/paged_feed.h"
#include "core/paging/waiting_steps.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

// What every state of a shelf page (a paged list of titles the user removes one by one or
// all at once) carries besides its items. States have no equality.
struct ShelfStatus
{
    Q_GADGET
    Q_PROPERTY(bool hasMore MEMBER hasMore)
    Q_PROPERTY(bool laterPageFailed MEMBER laterPageFailed)
    // The post whose removal runs; 0 when none.
    Q_PROPERTY(qint64 busyPostId READ busyPostId)
    // Whether a removal runs at all: an entry without an id must not match the idle 0.
    Q_PROPERTY(bool hasBusyPost READ hasBusyPost)
    Q_PROPERTY(bool isClearingAll MEMBER isClearingAll)
    Q_PROPERTY(bool isBusy READ isBusy)
    Q_PROPERTY(bool hasFeedback READ hasFeedback)
    Q_PROPERTY(QString feedbackMessage READ feedbackText)
    Q_PROPERTY(bool feedbackIsError MEMBER feedbackIsError)
    Q_PROPERTY(QString message MEMBER message)

public:
    bool hasMore = false;
    bool laterPageFailed = false; // asked again only by the user's next scroll
    std::optional<qint64> deletingPostId;
    bool isClearingAll = false;
    std::optional<QString> feedbackMessage; // shown once
    bool feedbackIsError = false;
    QString message; // Error

    // The fields of copyWith. The message is the one given, or none.
    struct Changes
    {
        std::optional<qint64> deletingPostId;
        bool clearDeletingPostId = false;
        std::optional<bool> isClearingAll;
        std::optional<QString> feedbackMessage;
        bool clearFeedback = false;
        std::optional<bool> feedbackIsError;
    };

    bool isBusy() const { return deletingPostId.has_value() || isClearingAll; }
    qint64 busyPostId() const { return deletingPostId.value_or(0); }
    bool hasBusyPost() const { return deletingPostId.has_value(); }
    bool hasFeedback() const { return feedbackMessage.has_value(); }
    QString feedbackText() const { return feedbackMessage.value_or(QString()); }

protected:
    void apply(Changes changes);
};

// A shelf page's state: ShelfStatus, the kind and the factories ShelfBloc asks for. Kind is
// an enum with Initial, Loading, LoadingMore, Success and Error; Self keeps the items and
// takes them through setItems(QList<Item>).
template<class Self, class Kind, class Item> struct ShelfState : ShelfStatus
{
    Kind kind = Kind::Initial;

    bool isSuccess() const { return kind == Kind::Success; }
    bool isLoadingMore() const { return kind == Kind::LoadingMore; }
    bool isLoadingKind() const { return kind == Kind::Loading || kind == Kind::LoadingMore; }
    Self copyWith(Changes changes) const
    {
        Self next = static_cast<const Self &>(*this);
        next.apply(std::move(changes));
        return next;
    }

    static Self initial() { return Self(); }
    static Self loading() { return of(Kind::Loading); }
    static Self loadingMore(QList<Item> items)
    {
        Self s = of(Kind::LoadingMore);
        s.setItems(std::move(items));
        return s;
    }
    static Self success(QList<Item> items, bool hasMore)
    {
        Self s = of(Kind::Success);
        s.setItems(std::move(items));
        s.hasMore = hasMore;
        return s;
    }
    static Self error(QString text)
    {
        Self s = of(Kind::Error);
        s.message = std::move(text);
        return s;
    }

private:
    static Self of(Kind kind)
    {
        Self s;
        s.kind = kind;
        return s;
    }
};

// The controller of a shelf page over one page call and one removal call. Paging follows
// the rules given; a removal runs only on a Success that is not busy, never for an id
// below 1 (the service reads 0 as "every title"), and drops the title's rows without a
// reload. One confirmed while a further page loads waits for that page (waitForFurtherPage). The state type provides initial(), loading(), loadingMore(items),
// success(items, hasMore), error(text), isSuccess(), isLoadingKind() and copyWith(Changes).
template<class State, class Item> class ShelfBloc : public Bloc<State>
{
public:
    using PageCall = std::function<QCoro::Task<DataState<QList<Item>>>(int page)>;
    using RemoveCall = std::function<QCoro::Task<DataState<NoData>>(qint64 postId)>;
    using IdOf = qint64 (*)(const Item &);

    PagedListModel *items() const { return m_feed.model(); }
    bool reachedEnd() const { return m_feed.reachedEnd(); }
    const QList<Item> &held() const { return m_feed.items(); }

protected:
    ShelfBloc(PagingRules rules, IdOf idOf, PageCall page, RemoveCall remove, QObject *parent)
        : Bloc<State>(State::initial(), parent), m_feed(rules, idOf, new PagedListModel(this)), m_idOf(idOf),
          m_page(std::move(page)), m_remove(std::move(remove))
    { }

    QCoro::Task<> loadFirst()
    {
        const Paging::Request first = m_feed.startOver();
        this->emitState(State::loading());
        co_await fetch(first);
    }

    // From page 1 again without a loading state: what the service still holds.
    QCoro::Task<> reloadQuietly()
    {
        const Paging::Request first = m_feed.startReload();
        co_await fetch(first);
    }

    QCoro::Task<> loadNext()
    {
        if (this->state().isLoadingKind())
            co_return;
        const std::optional<Paging::Request> next = m_feed.startNext();
        if (!next)
            co_return;
        this->emitState(State::loadingMore(m_feed.items()));
        co_await fetch(*next);
    }

    QCoro::Task<> removeOne(qint64 postId)
    {
        const State before = this->state();
        if (postId >= 1 && waitForFurtherPage([this, postId] {
                const IdOf idOf = m_idOf;
                const QList<Item> &held = m_feed.items();
                if (std::none_of(held.begin(), held.end(),
                                 [idOf, postId](const Item &item) { return idOf(item) == postId; }))
                    return false;
                this->spawn(removeOne(postId));
                return true;
            }))
            co_return;
        if (!before.isSuccess() || before.isBusy() || postId < 1)
            co_return;
        typename State::Changes busy;
        busy.deletingPostId = postId;
        this->emitState(before.copyWith(busy));
        const BlocGuard alive = this->guard();
        QCoro::Task<DataState<NoData>> pending = m_remove(postId);
        const DataState<NoData> answer = co_await std::move(pending);
        if (!alive)
            co_return;
        if (answer.isError()) {
            this->emitState(failedFrom(before, answer.message()));
        } else {
            const IdOf idOf = m_idOf;
            m_feed.removeIf([idOf, postId](const Item &item) { return idOf(item) == postId; });
            showHeld();
        }
        runWaitingStep();
    }

    // A step confirmed while a further page loads waits for it (WaitingSteps). True when it waits.
    bool waitForFurtherPage(std::function<bool()> step)
    {
        if (!this->state().isLoadingMore())
            return false;
        m_waitingSteps.add(std::move(step));
        return true;
    }

    void dropFeedback()
    {
        if (!this->state().isSuccess())
            return;
        typename State::Changes clear;
        clear.clearFeedback = true;
        this->emitState(this->state().copyWith(clear));
    }

    // The state a failed step gives: `from` without busy markers, with the error.
    static State failedFrom(const State &from, const QString &error)
    {
        typename State::Changes failed;
        failed.clearDeletingPostId = true;
        failed.isClearingAll = false;
        failed.feedbackMessage = error;
        failed.feedbackIsError = true;
        return from.copyWith(failed);
    }

    // Everything is gone: nothing held, paging ended, and the confirmation.
    void showEmptied(const QString &confirmation)
    {
        m_waitingSteps.clear();
        m_feed.empty();
        typename State::Changes done;
        done.feedbackMessage = confirmation;
        done.feedbackIsError = false;
        this->emitState(State::success({}, false).copyWith(done));
    }

    void showHeld() { this->emitState(State::success(m_feed.items(), m_feed.hasMore())); }

    PagedFeed<Item> m_feed;
    IdOf m_idOf;
    PageCall m_page;
    RemoveCall m_remove;

private:
    // After a further page or a removal: the next step that waited, if it still applies.
    void runWaitingStep()
    {
        if (this->state().isSuccess() && !this->state().isBusy())
            m_waitingSteps.runNext();
    }

    WaitingSteps m_waitingSteps;

    QCoro::Task<> fetch(Paging::Request ask)
    {
        QCoro::Task<PageOutcome> taking = m_feed.fetch(ask, m_page(ask.page), this->guard());
        const PageOutcome outcome = co_await std::move(taking);
        switch (outcome.kind) {
            case PageOutcome::Stale:
                co_return;
            case PageOutcome::FirstPageFailed:
                m_waitingSteps.clear();
                this->emitState(State::error(outcome.message));
                co_return;
            case PageOutcome::LaterPageFailed: {
                State kept = State::success(m_feed.items(), m_feed.hasMore());
                kept.laterPageFailed = true;
                this->emitState(kept);
                runWaitingStep();
                co_return;
            }
            case PageOutcome::Added:
                showHeld();
                runWaitingStep();
        }
    }
};
