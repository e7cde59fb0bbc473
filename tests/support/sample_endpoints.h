#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class FakeService;

// The one account of the sample service: POST /login accepts only these.
inline constexpr char sampleUsername[] = "sample";
inline constexpr char samplePassword[] = "sample-pass";

// Puts the sample catalogue's endpoints on an API fake service (routes under "/api").
// The table in sample_endpoints.cpp has one line per endpoint, answering its fixture inside
// the envelope; an endpoint whose fixture file does not exist yet is left out. Routes with
// placeholders are answered through the service's fallback, which this replaces. Returns
// the fixture names that were missing. Archives come from the generated catalogue
// (sample_catalogue.h). With a storage origin, image and media addresses point there.
QStringList installSampleEndpoints(FakeService &api, const QString &storageOrigin = {});

// Fixture addresses name "http://127.0.0.1/img/..." and ".../media/..."; with a storage origin
// they point there instead.
QByteArray sampleWithStorage(QByteArray json, const QString &storageOrigin);

// Puts the generated pictures under "/img/" and the media files under "/media/" on a plain
// storage service. Every media address serves the clip at mediaFile, or without one a
// megabyte of filler bytes (enough for a download, not for playing).
void installSampleStorage(FakeService &storage, const QString &mediaFile = {});
