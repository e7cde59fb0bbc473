/*
 * Passes one cancellation on to registered callbacks through state shared by a token's copies; the
 * first cancel() sets the flag and empties the list, and later calls return at once.
 */
#include "config/cancel_token.h"

#include "config/network_failure.h"

CancelToken::CancelToken() : d(std::make_shared<State>()) { }

void CancelToken::cancel()
{
    if (d->cancelled)
        return;
    d->cancelled = true;
    // Moved out first, so a callback may call removeListener without disturbing the loop.
    auto listeners = std::move(d->listeners);
    d->listeners.clear();
    for (auto &entry : listeners)
        entry.second();
}

bool CancelToken::isCancelled() const { return d->cancelled; }

QString CancelToken::cancelledText() { return NetworkFailure::cancelledText(); }

int CancelToken::addListener(std::function<void()> onCancel) const
{
    const int id = d->nextId++;
    d->listeners.emplace(id, std::move(onCancel));
    return id;
}

void CancelToken::removeListener(int id) const { d->listeners.erase(id); }
