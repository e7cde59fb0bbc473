#pragma once
#include <functional>
#include <utility>

// The calls of a QML singleton's flow, bound once by app/ to the registry and by tests to
// fakes. The binding makes a fresh Calls for each action, so an action follows the registry
// in force when it starts; unbound, the Calls are empty.
template<typename Calls> class BoundCalls
{
public:
    static void bind(std::function<Calls()> make) { slot() = std::move(make); }
    static Calls now() { return slot() ? slot()() : Calls{}; }

private:
    static std::function<Calls()> &slot()
    {
        static std::function<Calls()> make;
        return make;
    }
};
