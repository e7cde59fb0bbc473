#pragma once
#include "fake_service.h"

#include <QByteArray>
#include <QString>
#include <vector>

// One answered route of the sample service under "/api"; "{n}" stands for one decimal
// segment, "{s}" for any one segment.
struct SampleRoute
{
    QByteArray method;
    QString route;
    FakeHandler answer;
};

// The title pages' endpoints, with state kept for the run: the details of a film (any id
// but 202) and of the series 202, carrying the visitor's vote, watchlist and watch status;
// comments over three pages (new ones come first); votes, the watchlist and the watch status.
std::vector<SampleRoute> sampleTitleRoutes(const QString &storageOrigin);
