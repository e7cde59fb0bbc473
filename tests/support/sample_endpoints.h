#pragma once
#include <QStringList>

class FakeService;

// Puts the sample catalogue's endpoints on an API fake service (routes under "/api").
// The table in sample_endpoints.cpp has one line per endpoint, answering its fixture inside
// the envelope; an endpoint whose fixture file does not exist yet is left out. Returns the
// fixture names that were missing.
QStringList installSampleEndpoints(FakeService &api);
