#pragma once
#include <QList>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <optional>

// How one list pages. An empty page always ends paging; the rest differs per list.
struct PagingRules
{
    // A page with fewer items than this ends paging, repeats counted (0: no page-size rule).
    int shortPageBelow = 0;
    // A later page whose ids are all held already ends paging.
    bool endOnAllRepeats = false;
    // A later page adds only the ids not held yet; otherwise the whole page, repeats kept.
    bool appendOnlyNew = false;
    // A failed later page ends paging instead of being asked again.
    bool endOnFailure = false;
};

// The paging state of one list: the 1-based page counter, the end and in-flight flags and
// a request generation. Every first-page load starts a new generation; answers of older
// generations are dropped and never clear the in-flight flag of the current one.
class Paging
{
public:
    // One page asked for; its answer is handed back with it.
    struct Request
    {
        quint64 generation = 0;
        int page = 1;
        bool first = true;
    };

    explicit Paging(PagingRules rules = {}) : m_rules(rules) { }

    // A new first page: nothing held, counter 0, end cleared, in flight, a new generation.
    Request startFirst();
    // The next page, or none while a request is in flight, before a first page has arrived
    // or once paging has ended.
    std::optional<Request> startNext();
    // Back to the start with nothing asked: a new generation, so answers still on their way
    // are dropped, and nothing in flight.
    void reset();

    bool isCurrent(const Request &request) const { return request.generation == m_generation; }

    // A page arrived with the ids of its items. Stale: none, and nothing changes. Otherwise
    // the in-flight flag clears, the counter grows by one, the end rules apply, and the
    // answer is the positions of the page's items to keep, in order.
    std::optional<QList<int>> pageArrived(const Request &request, const QList<qint64> &ids);

    // pageArrived over the items themselves: the items to add (for a first page, the new
    // list), or none for a stale answer.
    template<class T, class IdOf> std::optional<QList<T>> take(const Request &request, const QList<T> &page, IdOf idOf)
    {
        QList<qint64> ids;
        ids.reserve(page.size());
        for (const T &item : page)
            ids.append(idOf(item));
        const std::optional<QList<int>> keep = pageArrived(request, ids);
        if (!keep)
            return std::nullopt;
        if (keep->size() == page.size())
            return page;
        QList<T> kept;
        kept.reserve(keep->size());
        for (int at : *keep)
            kept.append(page.at(at));
        return kept;
    }

    // A request failed. False for a stale answer; otherwise the in-flight flag clears and
    // the counter stays, so the next load asks for the same page again.
    bool failed(const Request &request);

    // Holds these ids as if `pages` pages had brought them, in the current generation, with
    // nothing in flight; paging ends when there are none (a list kept after a failed reload).
    void restore(int pages, const QList<qint64> &heldIds);

    int pagesReceived() const { return m_pages; }
    bool reachedEnd() const { return m_end; }
    bool hasMore() const { return !m_end; }
    bool inFlight() const { return m_inFlight; }
    const PagingRules &rules() const { return m_rules; }

    // The load-more test of a scrolled list: no scroll position yet, a list that cannot
    // scroll (maxExtent <= 0), or a position within `distance` of the end.
    static bool shouldLoadMore(bool hasPosition, double position, double maxExtent, double distance);

private:
    PagingRules m_rules;
    quint64 m_generation = 0;
    int m_pages = 0;
    bool m_end = false;
    bool m_inFlight = false;
    QSet<qint64> m_heldIds;
};
