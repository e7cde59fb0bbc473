#pragma once
#include "fake_service.h"
#include "sample_title_endpoints.h"

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The user's lists as a service keeps them, for the sample service and the list tests:
// GET /lists in pages of 20 (with no thumbnails, so cards fetch their previews), a list's
// posts in pages of 20, create, update, delete, add and remove. State lives as long as the
// store; every answer is the service's envelope.
class SampleListStore
{
public:
    struct List
    {
        qint64 id = 0;
        QString title;
        QString content;
        std::vector<qint64> posts;
    };

    std::vector<List> lists; // in the order GET /lists sends them
    qint64 nextId = 1;
    bool newestFirst = true; // a created list goes first (else last)
    bool createdShown = true; // a created list shows in GET /lists
    QSet<qint64> refuseAdd; // post ids whose add_post fails
    QSet<qint64> refuseRemove; // post ids whose remove_post fails
    bool refuseCreate = false;
    // How a post of a list is written; id and title only by default.
    std::function<nlohmann::json(qint64 postId)> postJson;

    // The answer to a request of the lists' routes; none for any other.
    std::optional<FakeAnswer> answer(const FakeRequest &request);
    // Answers through the service's fallback (tests); other requests get the old fallback's
    // 404.
    void install(FakeService &api);
    // The same as sample routes ("{n}" patterns) for the sample service.
    std::vector<SampleRoute> routes();

    const List *find(qint64 id) const;
    // Lists made while createdShown was false show from now on.
    void showCreated() { m_hidden.clear(); }

private:
    List *findMutable(qint64 id);
    std::vector<List> shown() const;
    QSet<qint64> m_hidden;
};

// The store the sample service starts with: two lists of catalogue titles.
std::shared_ptr<SampleListStore> sampleListStore(const QString &storageOrigin);
