#pragma once
#include "utils/connection_checker.h"

#include <memory>

// A connectivity probe the test sets by hand; counts the queries.
class FakeConnectivityProbe final : public ConnectivityProbe
{
public:
    bool offline = false;
    int queries = 0;

    bool isOffline() override
    {
        ++queries;
        return offline;
    }
};

// Installs a fake probe for the process while it lives, then restores the platform probe.
class ScopedFakeConnectivity
{
public:
    explicit ScopedFakeConnectivity(bool offline = false) : probe(std::make_shared<FakeConnectivityProbe>())
    {
        probe->offline = offline;
        ConnectionChecker::setProbe(probe);
    }
    ~ScopedFakeConnectivity() { ConnectionChecker::setProbe(nullptr); }
    ScopedFakeConnectivity(const ScopedFakeConnectivity &) = delete;
    ScopedFakeConnectivity &operator=(const ScopedFakeConnectivity &) = delete;

    std::shared_ptr<FakeConnectivityProbe> probe;
};
