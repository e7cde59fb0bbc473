/*
 * Tracks which page of a list to ask for next, which items of an arriving page to keep and when
 * paging ends. startFirst and startNext hand out a Request that pageArrived or failed takes back,
 * and its generation decides whether the answer still counts. The held ids last across pages until
 * a first page, reset or restore replaces them.
 */
#include "core/paging/paging.h"

Paging::Request Paging::startFirst()
{
    ++m_generation;
    m_pages = 0;
    m_end = false;
    m_inFlight = true;
    m_heldIds.clear();
    return Request{m_generation, 1, true};
}

void Paging::reset()
{
    ++m_generation;
    m_pages = 0;
    m_end = false;
    m_inFlight = false;
    m_heldIds.clear();
}

std::optional<Paging::Request> Paging::startNext()
{
    // Before a first page has arrived there is no next page, only the first again.
    if (m_end || m_inFlight || m_pages == 0)
        return std::nullopt;
    m_inFlight = true;
    return Request{m_generation, m_pages + 1, false};
}

std::optional<QList<int>> Paging::pageArrived(const Request &request, const QList<qint64> &ids)
{
    if (!isCurrent(request))
        return std::nullopt;
    m_inFlight = false;
    ++m_pages;

    if (request.first)
        m_heldIds.clear();
    // Repeats count against the ids held before this page, not within it.
    QList<int> keep;
    keep.reserve(ids.size());
    bool anyNew = false;
    for (int at = 0; at < ids.size(); ++at) {
        // With 5 held, a page of 5, 7, 7 keeps positions 1 and 2 under appendOnlyNew, as 7 joins
        // the held ids only after this loop.
        const bool repeat = m_heldIds.contains(ids.at(at));
        anyNew = anyNew || !repeat;
        if (!repeat || !m_rules.appendOnlyNew)
            keep.append(at);
    }
    for (qint64 id : ids)
        m_heldIds.insert(id);

    if (ids.isEmpty())
        m_end = true;
    else if (m_rules.shortPageBelow > 0 && ids.size() < m_rules.shortPageBelow)
        m_end = true;
    else if (!request.first && m_rules.endOnAllRepeats && !anyNew)
        m_end = true;
    return keep;
}

bool Paging::failed(const Request &request)
{
    if (!isCurrent(request))
        return false;
    m_inFlight = false;
    // A failed first page leaves the end flag alone.
    if (m_rules.endOnFailure && !request.first)
        m_end = true;
    return true;
}

void Paging::restore(int pages, const QList<qint64> &heldIds)
{
    m_pages = pages;
    m_heldIds = QSet<qint64>(heldIds.begin(), heldIds.end());
    m_end = heldIds.isEmpty();
    m_inFlight = false;
}

bool Paging::shouldLoadMore(bool hasPosition, double position, double maxExtent, double distance)
{
    // With maxExtent 1000 and distance 200, position 800 loads and 799 does not.
    return !hasPosition || maxExtent <= 0 || position >= maxExtent - distance;
}
