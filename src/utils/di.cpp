/*
 * Hands out the process-wide Locator, built at the first request, unless a LocatorOverride puts
 * another in its place.
 */
#include "utils/di.h"

#include "core/router.h"
#include "core/routes.h"
#include "screen/splash/bloc/splash_bloc.h"

#include <optional>

namespace {
std::optional<Locator> s_locator;
Locator *s_override = nullptr;
} // namespace

Locator::Locator() = default;

Locator::~Locator()
{
    m_router.reset();
}

Router &Locator::router()
{
    if (!m_router) {
        m_router = std::make_unique<Router>(velmoraRoutes(*this));
        // The member is set first, so a router() call made from inside start() gets this router.
        m_router->start();
    }
    return *m_router;
}

Locator &locator()
{
    if (s_override)
        return *s_override;
    if (!s_locator)
        s_locator.emplace();
    return *s_locator;
}

LocatorOverride::LocatorOverride(Locator &replacement) : m_previous(s_override)
{
    s_override = &replacement;
}

LocatorOverride::~LocatorOverride()
{
    // Nested overrides must end in reverse order of creation.
    s_override = m_previous;
}

LocatorLifetime::~LocatorLifetime()
{
    s_locator.reset();
}

QCoro::Task<> setupLocator()
{
    co_return;
}
