#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

class FakeService;

// The sample catalogue searched: the posts whose Persian or English title holds the query
// ("s", ignoring case; empty matches all), narrowed by "is_dubbed" and "genre_id", in pages
// of 20. The "result" payload of one page of "/advanced_search".
QByteArray sampleSearchPage(const QList<std::pair<QString, QString>> &query);

// Answers GET /advanced_search from the sample catalogue.
void installSampleSearch(FakeService &api, const QString &storageOrigin);
