#pragma once
#include <QList>

#include <functional>
#include <utility>

// Steps the user confirmed while a further page loads (the cards show no busy mark then):
// they wait for that page and run after it, in the order confirmed, so a confirmed removal
// is never dropped. A step says whether it started; one that no longer applies (its title
// is gone) gives way to the next.
class WaitingSteps
{
public:
    void add(std::function<bool()> step) { m_steps.append(std::move(step)); }
    void clear() { m_steps.clear(); }
    bool isEmpty() const { return m_steps.isEmpty(); }

    // Runs the steps in order until one starts; the rest wait for the next call.
    void runNext()
    {
        while (!m_steps.isEmpty()) {
            if (m_steps.takeFirst()())
                return;
        }
    }

private:
    QList<std::function<bool()>> m_steps;
};
