/*
 * Tests the event-and-state base class Bloc through a small controller that keeps a list of texts.
 * An event passed to add is routed by its type to a handler, which builds a changed copy of the
 * state with copyWith and publishes it with emitState. Handlers may be coroutines, so other
 * events, a close or even destruction can come between their steps. The tests hold a handler at a
 * Gate to force exactly those moments, then check the state, the number of emissions and the
 * counters the controller keeps.
 */
#include "core/bloc.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <stdexcept>

// A gate a handler waits at until the test opens it.
class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // A signal is not remembered: it wakes a handler that is already waiting, so the tests add the
    // load event before they emit it.
    void opened();
};

// The state pattern every controller follows: one Q_GADGET value, its kind as an enum,
// copyWith keeping each field unless a value or a clear flag is given, and a one-shot
// message the page shows once and then clears with an event.
struct ShelfState
{
    Q_GADGET
    Q_PROPERTY(Status status MEMBER status)
    Q_PROPERTY(QStringList items MEMBER items)
    Q_PROPERTY(QString feedbackMessage READ feedbackText)
    Q_PROPERTY(bool hasFeedback READ hasFeedback)

public:
    // The public label above is needed because Q_GADGET leaves the struct in a private section.
    enum Status { Initial, Loading, Success, Error };
    Q_ENUM(Status)

    Status status = Initial;
    QStringList items;
    std::optional<qint64> deletingId;
    // An optional keeps "no message" apart from an empty message. feedbackText gives an empty text
    // for both, so a reader needs hasFeedback to tell them apart.
    std::optional<QString> feedbackMessage;

    // An unset optional means keep the old value, so it cannot also mean empty; the clear flags
    // exist for that. Designated initialisers must name the fields in the order declared here.
    struct Changes
    {
        std::optional<Status> status;
        std::optional<QStringList> items;
        std::optional<qint64> deletingId;
        bool clearDeletingId = false;
        std::optional<QString> feedbackMessage;
        bool clearFeedback = false;
    };
    // Starts from a full copy, so a field that no line below handles is carried over unchanged.
    // The changes come by value and can be moved from.
    ShelfState copyWith(Changes changes) const
    {
        ShelfState next = *this;
        CopyWith::keepOr(next.status, std::move(changes.status));
        CopyWith::keepOr(next.items, std::move(changes.items));
        // The clear flag wins when a value is given as well.
        CopyWith::keepOrClear(next.deletingId, std::move(changes.deletingId), changes.clearDeletingId);
        CopyWith::keepOrClear(next.feedbackMessage, std::move(changes.feedbackMessage), changes.clearFeedback);
        return next;
    }

    QString feedbackText() const { return feedbackMessage.value_or(QString()); }
    bool hasFeedback() const { return feedbackMessage.has_value(); }
};

// The gate is not owned. The tests declare it before the controller, so it outlives the wait.
struct ShelfLoadEvent
{
    Gate *gate;
    QString item;
};
struct ShelfAddEvent
{
    QString item;
};
struct ShelfFeedbackEvent
{
    QString message;
};
struct ShelfClearFeedbackEvent
{ };
// Chooses whether the handler throws during its first run or after it was suspended and resumed
// from the event loop.
struct ShelfFailEvent
{
    bool afterWait;
};

class ShelfBloc : public Bloc<ShelfState>
{
    Q_OBJECT
    Q_PROPERTY(ShelfState state READ state NOTIFY stateChanged)

public:
    // Each on call ties a handler to the event type of its parameter; an event has to be
    // registered here to reach its handler. Coroutines and plain functions are registered the same
    // way.
    explicit ShelfBloc(std::shared_ptr<int> afterWait) : Bloc(ShelfState{}), m_afterWait(std::move(afterWait))
    {
        on(&ShelfBloc::onShelfLoad);
        on(&ShelfBloc::onShelfAdd);
        on(&ShelfBloc::onShelfFeedback);
        on(&ShelfBloc::onShelfClearFeedback);
        on(&ShelfBloc::onShelfFail);
    }

    // Gives QML a way in with a plain text, since the event structs are not exposed to it.
    Q_INVOKABLE void addItem(const QString &item) { add(ShelfAddEvent{item}); }

    int closings = 0;
    int errors = 0;

protected:
    void onClose() override { ++closings; }
    void onError(std::exception_ptr) override { ++errors; }

private:
    // The event is taken by value, so the coroutine keeps its own copy. A reference could dangle
    // once add has returned during the wait.
    QCoro::Task<> onShelfLoad(ShelfLoadEvent event)
    {
        emitState(state().copyWith({.status = ShelfState::Loading}));
        // The guard must be taken before the wait, while the controller surely exists; afterwards
        // it tells whether members may still be touched.
        auto alive = guard();
        // A local copy of the pointer keeps the counter reachable after the wait without going
        // through a member of a controller that may be gone.
        std::shared_ptr<int> afterWait = m_afterWait;
        co_await qCoro(event.gate, &Gate::opened);
        ++*afterWait; // the coroutine itself goes on; only `this` may be gone
        if (!alive)
            co_return;
        // The items are read after the wait on purpose. A list read before it would lack what
        // other events added meanwhile and would overwrite it.
        QStringList items = state().items;
        items.append(event.item);
        emitState(state().copyWith({.status = ShelfState::Success, .items = items}));
    }

    // With no wait inside, this runs to its end before add returns. The co_return is what makes it
    // a coroutine.
    QCoro::Task<> onShelfAdd(ShelfAddEvent event)
    {
        QStringList items = state().items;
        items.append(event.item);
        emitState(state().copyWith({.items = items}));
        co_return;
    }

    // A reference is enough here because a plain function cannot be suspended.
    void onShelfFeedback(const ShelfFeedbackEvent &event)
    {
        emitState(state().copyWith({.feedbackMessage = event.message}));
    }

    void onShelfClearFeedback(ShelfClearFeedbackEvent) { emitState(state().copyWith({.clearFeedback = true})); }

    // As a coroutine it stores the exception in its task in both cases, so the error must be
    // collected from there.
    QCoro::Task<> onShelfFail(ShelfFailEvent event)
    {
        if (event.afterWait)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        throw std::runtime_error("handler failure");
    }

    std::shared_ptr<int> m_afterWait;
};

class TestBloc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyWithKeepsReplacesAndClears_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<qint64>("deletingId"); // -1: none
        QTest::addColumn<QString>("feedback"); // "-": none
        // Start: Success, ["a"], deleting 7, feedback "done".
        QTest::newRow("nothing given keeps all")
            << 0 << int(ShelfState::Success) << QStringList{"a"} << qint64(7) << "done";
        QTest::newRow("a value replaces") << 1 << int(ShelfState::Loading) << QStringList{"a"} << qint64(7) << "done";
        QTest::newRow("clear empties") << 2 << int(ShelfState::Success) << QStringList{"a"} << qint64(-1) << "-";
        QTest::newRow("clear wins over a value")
            << 3 << int(ShelfState::Success) << QStringList{"a"} << qint64(7) << "-";
        // An empty text is a given value and replaces "done". The result is "" and not "-", which
        // would mean that no message is left.
        QTest::newRow("an empty text is a value")
            << 4 << int(ShelfState::Success) << QStringList{"a"} << qint64(7) << "";
    }
    void copyWithKeepsReplacesAndClears()
    {
        QFETCH(int, change);
        QFETCH(int, status);
        QFETCH(QStringList, items);
        QFETCH(qint64, deletingId);
        QFETCH(QString, feedback);
        ShelfState start;
        start.status = ShelfState::Success;
        start.items = {QStringLiteral("a")};
        start.deletingId = 7;
        start.feedbackMessage = QStringLiteral("done");
        ShelfState next;
        switch (change) {
            case 0:
                next = start.copyWith({});
                break;
            case 1:
                next = start.copyWith({.status = ShelfState::Loading});
                break;
            case 2:
                next = start.copyWith({.clearDeletingId = true, .clearFeedback = true});
                break;
            case 3:
                // Both a new message and the clear flag are given; the expected "-" shows that the
                // flag decides.
                next = start.copyWith({.feedbackMessage = QStringLiteral("new"), .clearFeedback = true});
                break;
            case 4:
                next = start.copyWith({.feedbackMessage = QString()});
                break;
        }
        QCOMPARE(int(next.status), status);
        QCOMPARE(next.items, items);
        QCOMPARE(next.deletingId.value_or(-1), deletingId);
        QCOMPARE(next.feedbackMessage.value_or(QStringLiteral("-")), feedback);
    }

    void everyEmissionReachesThePage()
    {
        ShelfBloc bloc(std::make_shared<int>(0));
        // Counts emissions, not differences between states. The second "saved" in a row leaves the
        // state as it was and still has to count, which makes four.
        QSignalSpy changes(&bloc, &BlocBase::stateChanged);
        bloc.add(ShelfFeedbackEvent{QStringLiteral("saved")});
        QCOMPARE(bloc.state().feedbackText(), QStringLiteral("saved"));
        bloc.add(ShelfClearFeedbackEvent{});
        QVERIFY(!bloc.state().hasFeedback());
        // The same message again shows again: it is a new emission.
        bloc.add(ShelfFeedbackEvent{QStringLiteral("saved")});
        bloc.add(ShelfFeedbackEvent{QStringLiteral("saved")});
        QCOMPARE(changes.count(), 4);
        QCOMPARE(bloc.state().feedbackText(), QStringLiteral("saved"));
    }

    void handlersInterleaveAtTheirWaits()
    {
        Gate gate;
        ShelfBloc bloc(std::make_shared<int>(0));
        // The handler runs up to its wait inside add, so Loading can be checked at once without an
        // event loop.
        bloc.add(ShelfLoadEvent{&gate, QStringLiteral("loaded")});
        QCOMPARE(bloc.state().status, ShelfState::Loading);
        // The second event is handled while the first waits.
        bloc.add(ShelfAddEvent{QStringLiteral("added")});
        QCOMPARE(bloc.state().items, QStringList{QStringLiteral("added")});
        Q_EMIT gate.opened();
        QTRY_COMPARE(bloc.state().status, ShelfState::Success);
        // The item added during the wait comes first, because the load handler appends to the list
        // it finds on waking.
        QCOMPARE(bloc.state().items, (QStringList{QStringLiteral("added"), QStringLiteral("loaded")}));
    }

    void aClosedControllerHandlesAndEmitsNothing()
    {
        Gate gate;
        ShelfBloc bloc(std::make_shared<int>(0));
        bloc.add(ShelfLoadEvent{&gate, QStringLiteral("late")});
        // Created after the load event so that the Loading emission is not counted.
        QSignalSpy changes(&bloc, &BlocBase::stateChanged);
        bloc.close();
        // A second close must do nothing; onClose runs once.
        bloc.close();
        QCOMPARE(bloc.closings, 1);
        QVERIFY(bloc.isClosed());
        bloc.add(ShelfAddEvent{QStringLiteral("ignored")});
        Q_EMIT gate.opened();
        // Lets the event loop turn, so that a woken handler has had its chance to emit before the
        // count is checked.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(bloc.state().status, ShelfState::Loading);
        QVERIFY(bloc.state().items.isEmpty());
    }

    void aDestroyedControllerIsNotTouchedAfterTheWait()
    {
        Gate gate;
        // The counter is shared with the test because the controller is deleted before it is read.
        auto afterWait = std::make_shared<int>(0);
        auto *bloc = new ShelfBloc(afterWait);
        bloc->add(ShelfLoadEvent{&gate, QStringLiteral("late")});
        bloc->close();
        delete bloc;
        Q_EMIT gate.opened();
        // Reaching 1 shows that the coroutine went on after the deletion and came to its guard
        // check.
        QTRY_COMPARE(*afterWait, 1);
    }

    void aFailingHandlerIsCaught_data()
    {
        QTest::addColumn<bool>("afterWait");
        QTest::newRow("before its first wait") << false;
        QTest::newRow("after a wait") << true;
    }
    void aFailingHandlerIsCaught()
    {
        QFETCH(bool, afterWait);
        ShelfBloc bloc(std::make_shared<int>(0));
        bloc.add(ShelfFailEvent{afterWait});
        // Waits for the error, since in the second row the exception is thrown a millisecond
        // later, long after add returned.
        QTRY_COMPARE(bloc.errors, 1);
        // One failing handler must not stop the controller from handling later events.
        bloc.addItem(QStringLiteral("still works"));
        QCOMPARE(bloc.state().items, QStringList{QStringLiteral("still works")});
    }

    void fireAndForgetCatchesEverything()
    {
        int caught = 0;
        // The lambda captures nothing, so the coroutine does not depend on the lambda object once
        // it is suspended.
        auto failing = []() -> QCoro::Task<> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            throw 42; // not even an exception class
        };
        // An exception_ptr can carry any thrown value, including this int. The wait below also
        // keeps the captured counter alive until the callback has run.
        fireAndForget(failing(), [&caught](std::exception_ptr) { ++caught; });
        QTRY_COMPARE(caught, 1);
    }
};

// No GUI is needed, but a core application is, because the timers and waits depend on its event
// loop.
QTEST_GUILESS_MAIN(TestBloc)
#include "test_bloc.moc"
