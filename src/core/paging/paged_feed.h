#pragma once
#include "core/bloc.h"
#include "core/paging/paged_list_model.h"
#include "core/paging/paging.h"
#include "utils/data_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// What became of one page's answer.
struct PageOutcome
{
    enum Kind {
        Stale, // a newer first page was asked meanwhile (or the owner is gone): nothing changed
        FirstPageFailed, // nothing held; `message` says why
        LaterPageFailed, // the pages held stay; `message` says why
        Added, // the items and rows grew (a first page replaced them)
    };
    Kind kind = Stale;
    QString message;
};

// One paged list: its paging, the items held and, when the page shows them as rows, the
// model. The controller starts a page, awaits fetch() and maps the outcome to its state.
template<class T> class PagedFeed
{
public:
    using IdOf = qint64 (*)(const T &);

    // `model` may be null for a list the state carries itself.
    PagedFeed(PagingRules rules, IdOf idOf, PagedListModel *model) : m_paging(rules), m_idOf(idOf), m_model(model) { }

    // A new first page with nothing shown while it loads.
    Paging::Request startOver()
    {
        // The new generation first: emptying the rows moves the view, and a view that asks
        // for more meanwhile must find a first page on its way, not the old list's next page.
        const Paging::Request first = m_paging.startFirst();
        clear();
        return first;
    }
    // A new first page; the items stay until it arrives.
    Paging::Request startReload() { return m_paging.startFirst(); }
    // None at the end, while a page is on its way, or before a first page arrived.
    std::optional<Paging::Request> startNext() { return m_paging.startNext(); }
    // Nothing held and nothing asked; answers still on their way are dropped.
    void reset()
    {
        m_paging.reset();
        clear();
    }
    // Nothing held, paging ended (every item was removed at once).
    void empty()
    {
        reset();
        m_paging.restore(0, {});
    }
    // Keeps the items held as if `pages` pages had brought them (after a failed reload).
    void keepHeld(int pages)
    {
        QList<qint64> ids;
        ids.reserve(m_items.size());
        for (const T &item : m_items)
            ids.append(m_idOf(item));
        m_paging.restore(pages, ids);
    }

    // The answer to `request` applied: a failure is counted by the paging, a page is taken
    // by its rules and replaces (first) or extends (later) the items and rows.
    PageOutcome take(const Paging::Request &request, const DataState<QList<T>> &answer)
    {
        if (answer.isError()) {
            if (!m_paging.failed(request))
                return {};
            return {request.first ? PageOutcome::FirstPageFailed : PageOutcome::LaterPageFailed, answer.message()};
        }
        const std::optional<QList<T>> added = m_paging.take(request, answer.data().value_or(QList<T>()), m_idOf);
        if (!added)
            return {};
        if (request.first) {
            m_items = *added;
            if (m_model)
                m_model->replace(PagedListModel::rowsOf(*added));
        } else {
            m_items.append(*added);
            if (m_model)
                m_model->append(PagedListModel::rowsOf(*added));
        }
        return {PageOutcome::Added, {}};
    }

    // Awaits the page call and takes its answer. `alive` guards the owner of this feed: once
    // it is gone nothing is touched and the outcome is Stale. A call that throws still frees
    // the paging for the next request.
    QCoro::Task<PageOutcome> fetch(Paging::Request request, QCoro::Task<DataState<QList<T>>> pending, BlocGuard alive)
    {
        std::optional<DataState<QList<T>>> answer;
        try {
            answer.emplace(co_await std::move(pending));
        } catch (...) {
            if (alive)
                m_paging.failed(request);
            throw;
        }
        if (!alive)
            co_return PageOutcome{};
        co_return take(request, *answer);
    }

    // Drops the items (and their rows) the predicate holds for; the number dropped.
    template<class Predicate> int removeIf(Predicate matches)
    {
        const int removed = int(m_items.removeIf(matches));
        if (m_model)
            m_model->removeIf([&matches](const QVariant &row) { return matches(row.value<T>()); });
        return removed;
    }

    // Puts `value` in place of the first item the predicate holds for, and in its row; false
    // when none does.
    template<class Predicate> bool replaceIf(Predicate matches, const T &value)
    {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (!matches(m_items.at(i)))
                continue;
            m_items[i] = value;
            if (m_model)
                m_model->replaceIf([&matches](const QVariant &row) { return matches(row.value<T>()); },
                                   QVariant::fromValue(value));
            return true;
        }
        return false;
    }

    const QList<T> &items() const { return m_items; }
    PagedListModel *model() const { return m_model; }
    const Paging &paging() const { return m_paging; }
    bool hasMore() const { return m_paging.hasMore(); }
    bool reachedEnd() const { return m_paging.reachedEnd(); }

private:
    void clear()
    {
        m_items.clear();
        if (m_model && m_model->count() > 0)
            m_model->replace({});
    }

    Paging m_paging;
    IdOf m_idOf;
    PagedListModel *m_model;
    QList<T> m_items;
};
