#pragma once
// A fake search request whose answers the test gives, in any order.
#include "screen/search/bloc/search_bloc.h"
#include "support/pending_answer.h"

#include <QTimer>

#include <memory>
#include <optional>

using Ids = QList<qint64>;

class PendingSearch : public PendingResult<QList<Post>>
{
public:
    QString query;
    int page = 0;
    SearchFilters filters;
    CancelToken token;

    void succeed(const Ids &ids)
    {
        QList<Post> posts;
        for (qint64 id : ids) {
            Post post;
            post.id = id;
            post.title = QStringLiteral("Title %1").arg(id);
            posts.append(post);
        }
        finish(DataSuccess<QList<Post>>(posts));
    }
};

inline Ids idRange(qint64 from, qint64 to)
{
    Ids ids;
    for (qint64 id = from; id <= to; ++id)
        ids.append(id);
    return ids;
}

// Every request is recorded; with `hold` it waits for the test, else it is answered on the
// next turn with `perPage` new ids per page up to `lastPage`, then an empty page. A
// cancelled token ends its request as the HTTP client does, with a failure.
struct FakeSearch
{
    bool hold = true;
    int perPage = 20;
    int lastPage = 1000;
    int failFrom = 0; // without hold, pages from this one on fail (0: none)
    QList<std::shared_ptr<PendingSearch>> calls;

    SearchCalls bind()
    {
        SearchCalls c;
        c.search = [this](QString query, CancelToken token, int page, SearchFilters filters) {
            return record(std::move(query), std::move(token), page, std::move(filters));
        };
        return c;
    }

    QCoro::Task<DataState<QList<Post>>> record(QString query, CancelToken token, int page, SearchFilters filters)
    {
        auto pending = std::make_shared<PendingSearch>();
        pending->query = std::move(query);
        pending->token = token;
        pending->page = page;
        pending->filters = std::move(filters);
        calls.append(pending);
        std::weak_ptr<PendingSearch> weak = pending;
        token.addListener([weak] {
            QTimer::singleShot(0, [weak] {
                if (auto p = weak.lock())
                    p->fail(CancelToken::cancelledText());
            });
        });
        if (!hold) {
            const int count = page <= lastPage ? perPage : 0;
            const bool fails = failFrom > 0 && page >= failFrom;
            QTimer::singleShot(0, pending.get(), [pending, page, count, fails, per = perPage] {
                if (fails)
                    pending->fail(QStringLiteral("offline"));
                else
                    pending->succeed(idRange(1 + qint64(page - 1) * per, qint64(page) * per).mid(0, count));
            });
        }
        return PendingSearch::answerOf(pending);
    }

    PendingSearch &last() { return *calls.last(); }
    // The pages asked, of one query or of all.
    QList<int> pages(const std::optional<QString> &query = std::nullopt) const
    {
        QList<int> out;
        for (const auto &call : calls)
            if (!query || call->query == *query)
                out.append(call->page);
        return out;
    }
};
