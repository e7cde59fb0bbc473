#pragma once
#include <QString>
#include <functional>
#include <map>
#include <memory>

// Cancels requests that were given this token. Copies share one state. cancel() never
// runs request code synchronously: a running reply is aborted on the next event-loop turn,
// and the request then ends as a failure with cancelledText().
class CancelToken
{
public:
    CancelToken();

    void cancel();
    bool isCancelled() const;

    static QString cancelledText();

    // For the HTTP client: called once on cancel(). Returns an id for removeListener.
    int addListener(std::function<void()> onCancel) const;
    void removeListener(int id) const;

private:
    struct State
    {
        bool cancelled = false;
        int nextId = 0;
        std::map<int, std::function<void()>> listeners;
    };
    std::shared_ptr<State> d;
};
