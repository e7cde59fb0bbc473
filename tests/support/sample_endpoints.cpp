#include "sample_endpoints.h"

#include "fake_service.h"

#include <vector>

namespace {

struct SampleEndpoint
{
    const char *method;
    const char *route;    // under "/api"
    const char *fixture;  // file in tests/support/fixtures
    int status = 200;
};

// One line per endpoint, e.g. {"GET", "/home", "home.json"}.
const std::vector<SampleEndpoint> &sampleEndpoints()
{
    static const std::vector<SampleEndpoint> endpoints = {
    };
    return endpoints;
}

} // namespace

QStringList installSampleEndpoints(FakeService &api)
{
    QStringList missing;
    for (const SampleEndpoint &endpoint : sampleEndpoints()) {
        const QString name = QString::fromUtf8(endpoint.fixture);
        if (!fixtureExists(name)) {
            missing.append(name);
            continue;
        }
        api.on(endpoint.method, QString::fromUtf8(endpoint.route), FakeAnswer::json(endpoint.status, fixture(name)));
    }
    return missing;
}
