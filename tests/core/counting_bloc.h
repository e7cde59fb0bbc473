/*
 * Lets a test watch page controllers come and go by counting them, and supplies a route table that
 * creates them. Each call of the counted builder makes a new CountingBloc, which raises the shared
 * live count until it is destroyed. Within a bloc, bump() adds an event and onCounterBump()
 * answers it by emitting the next state.
 */
#pragma once
#include "core/bloc.h"
#include "core/router.h"

#include <QString>
#include <QUrl>

// A page controller that counts how many of its kind are alive.
struct CounterState
{
    Q_GADGET
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(QString label READ label)

public:
    int count = 0;
    QString label() const { return QStringLiteral("count %1").arg(count); }
};

struct CounterBumpEvent
{ };

class CountingBloc : public Bloc<CounterState>
{
    Q_OBJECT
    Q_PROPERTY(CounterState state READ state NOTIFY stateChanged)

public:
    // One count for the whole program and never reset here, so blocs left over from an earlier
    // test still show in it.
    inline static int live = 0;

    CountingBloc() : Bloc(CounterState{})
    {
        ++live;
        on(&CountingBloc::onCounterBump);
    }
    ~CountingBloc() override { --live; }

    Q_INVOKABLE void bump() { add(CounterBumpEvent{}); }

private:
    void onCounterBump(CounterBumpEvent)
    {
        // The change is made on a copy and emitted whole, so a new bloc goes from count 0 to 1.
        CounterState next = state();
        ++next.count;
        emitState(next);
    }
};

// A small table: "/start" and "/player" at the top level, "/list", "/details" and the
// shared "/downloads" in the shell. Every page but "/start" and "/downloads" gets a fresh
// CountingBloc.
inline RouteTable countingRoutes(QUrl page, QUrl shellPage, QObject *shared)
{
    // The routes copy this lambda, but it holds only the URL, so no two pages share a bloc.
    auto counted = [page](const QVariant &) {
        RoutePage built;
        built.page = page;
        built.owned = std::make_unique<CountingBloc>();
        return built;
    };
    RouteTable table;
    table.initialLocation = QStringLiteral("/start");
    table.shell = [shellPage] {
        RoutePage built;
        built.page = shellPage;
        return built;
    };
    table.notFound = [page](const QString &location) {
        RoutePage built;
        built.page = page;
        built.props.insert(QStringLiteral("location"), location);
        return built;
    };
    table.routes = {
        {QStringLiteral("/start"), RoutePlace::root,
         [page](const QVariant &) {
             return RoutePage{page, {}, {}, nullptr, nullptr};
         }},
        {QStringLiteral("/list"), RoutePlace::shell, counted},
        {QStringLiteral("/details"), RoutePlace::shell, counted},
        {QStringLiteral("/downloads"), RoutePlace::shell,
         [page, shared](const QVariant &) {
             // The shared object is passed as a plain pointer, apart from the owned slot, so the
             // caller of countingRoutes() keeps its ownership.
             return RoutePage{page, {}, {}, nullptr, shared};
         }},
        {QStringLiteral("/player"), RoutePlace::root, counted},
    };
    return table;
}
