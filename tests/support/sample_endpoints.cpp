#include "sample_endpoints.h"

#include "fake_service.h"

#include <vector>

namespace {

struct SampleEndpoint
{
    const char *method;
    const char *route;    // under "/api"
    const char *fixture;  // the "result" payload, a file in tests/support/fixtures
};

// One line per endpoint; each answers 200 {"status":true,"message":"","result":<fixture>}.
const std::vector<SampleEndpoint> &sampleEndpoints()
{
    static const std::vector<SampleEndpoint> endpoints = {
        {"GET", "/startup", "startup.json"},
        {"GET", "/home/sections", "home_sections.json"},
        {"GET", "/search_taxonomies", "search_taxonomies.json"},
        {"GET", "/report/departments", "departments.json"},
        {"GET", "/notification", "notifications.json"},
        {"GET", "/subscription/plans", "plans.json"},
        {"GET", "/subscription/gateways", "gateways.json"},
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
        api.on(endpoint.method, QString::fromUtf8(endpoint.route), FakeAnswer::result(fixture(name)));
    }
    return missing;
}
