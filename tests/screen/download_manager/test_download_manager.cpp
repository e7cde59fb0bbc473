/*
 * Checks the download manager's state, its list model and the controller's selection and filter
 * events. The state and model tests work on lists written in the short form of listOf(), with no
 * engine. The controller tests build a Downloads without starting its controller, send events and
 * read the resulting state.
 */
#include "downloads_fixture.h"

#include <QAbstractItemModelTester>

class TestDownloadManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filtersAndCounts_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << int(DownloadFilter::all) << QStringList{"6", "5", "4", "3", "2", "1"};
        QTest::newRow("active takes queued too") << int(DownloadFilter::active) << QStringList{"6", "5"};
        QTest::newRow("completed") << int(DownloadFilter::completed) << QStringList{"4", "1"};
        QTest::newRow("paused") << int(DownloadFilter::paused) << QStringList{"3"};
        QTest::newRow("error") << int(DownloadFilter::error) << QStringList{"2"};
    }
    void filtersAndCounts()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, shown);
        DownloadManagerState state;
        // Six tasks cover the five statuses, with completed twice. The queued 6 and the active 5
        // both fall under the active filter, which is why it shows two and activeCount() is 2.
        state = state.copyWith({.tasks = listOf("6q 5a 4c 3p 2e 1c"), .filter = DownloadFilter(filter)});
        QCOMPARE(idsOf(state.filteredTasks()), shown);
        // The counts cover all tasks, whatever the filter.
        QCOMPARE(state.allCount(), 6);
        QCOMPARE(state.activeCount(), 2);
        QCOMPARE(state.completedCount(), 2);
        QCOMPARE(state.pausedCount(), 1);
        QCOMPARE(state.errorCount(), 1);
    }

    void copyWithKeepsWhatIsNotGiven()
    {
        DownloadManagerState start;
        // Each of these fields gets a value that can be recognised later, so one that the next
        // copy drops would show up.
        start = start.copyWith({.tasks = listOf("2a 1c"),
                                .filter = DownloadFilter::paused,
                                .selectionMode = true,
                                .selectedIds = QSet<QString>{"1"},
                                .initialized = true,
                                .enqueueTick = 3});
        const DownloadManagerState next = start.copyWith({.enqueueTick = 4});
        QCOMPARE(idsOf(next.tasks), (QStringList{"2", "1"}));
        QCOMPARE(next.filter, DownloadFilter::paused);
        QVERIFY(next.selectionMode);
        QCOMPARE(next.selectedIds, QSet<QString>{"1"});
        QVERIFY(next.initialized);
        QCOMPARE(next.enqueueTick, 4);
        // An empty set that is given differs from a set left out: it must clear the selection, not
        // keep task 1.
        QCOMPARE(start.copyWith({.selectedIds = QSet<QString>()}).selectedIds, QSet<QString>());
    }

    // What a page's list sees of a new task list.
    void modelUpdatesRowsInPlace_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("selected");
        // The three lists hold row numbers in the order of the signals, each valid at the moment
        // its signal was sent.
        QTest::addColumn<QList<int>>("changed");
        QTest::addColumn<QList<int>>("inserted");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<int>("resets");
        const QList<int> none;
        QTest::newRow("progress changes its row")
            << "3a10 2a5 1c100"
            << "3a20 2a5 1c100" << QStringList{} << QList<int>{0} << none << none << 0;
        QTest::newRow("the same list changes nothing") << "2a5 1c100"
                                                       << "2a5 1c100" << QStringList{} << none << none << none << 0;
        QTest::newRow("a new task on top") << "2a5 1c100"
                                           << "3q0 2a5 1c100" << QStringList{} << none << QList<int>{0} << none << 0;
        QTest::newRow("a deleted task in between")
            << "3q0 2a5 1c100"
            << "3q0 1c100" << QStringList{} << none << none << QList<int>{1} << 0;
        // The tasks are equal, so the change comes from the selection alone: task 1 sits in row 1.
        QTest::newRow("a selection flips its row")
            << "2a5 1c100"
            << "2a5 1c100" << QStringList{"1"} << QList<int>{1} << none << none << 0;
        // Task 2 leaves row 1 first, giving 3 1; task 4 enters at row 0, giving 4 3 1; then task
        // 3, whose bytes went from 1 to 2, is reported at row 1. Another order of steps would give
        // other numbers: before the insertion task 3 is still in row 0.
        QTest::newRow("removed and added at once")
            << "3a1 2a5 1c100"
            << "4q0 3a2 1c100" << QStringList{} << QList<int>{1} << QList<int>{0} << QList<int>{1} << 0;
        // Each new row is inserted with a signal of its own. One signal for the range 0 to 1 would
        // record only row 0.
        QTest::newRow("from empty") << ""
                                    << "2a5 1c100" << QStringList{} << none << (QList<int>{0, 1}) << none << 0;
        // Tasks that stay but swap places are not moved row by row: the model resets and sends no
        // row signals.
        QTest::newRow("a new order resets") << "2a5 1c100"
                                            << "1c100 2a5" << QStringList{} << none << none << none << 1;
    }
    void modelUpdatesRowsInPlace()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, selected);
        QFETCH(QList<int>, changed);
        QFETCH(QList<int>, inserted);
        QFETCH(QList<int>, removed);
        QFETCH(int, resets);
        DownloadTaskListModel model;
        // The tester follows the model's signals during both updates and turns any break of the
        // item model rules into a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The first fill comes before the spies are attached, so they record the second update
        // only.
        model.update(listOf(before), {});
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);
        model.update(listOf(after), setOf(selected));
        QList<int> changedRows, insertedRows, removedRows;
        for (const auto &args : changes)
            changedRows << args.at(0).toModelIndex().row();
        for (const auto &args : inserts)
            insertedRows << args.at(1).toInt();
        for (const auto &args : removals)
            removedRows << args.at(1).toInt();
        QCOMPARE(changedRows, changed);
        QCOMPARE(insertedRows, inserted);
        QCOMPARE(removedRows, removed);
        QCOMPARE(resetSpy.count(), resets);
        QCOMPARE(idsOf(model.tasks()), idsOf(listOf(after)));
        // The signals could be right while the content is stale, so each row is read back through
        // its roles.
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex at = model.index(row);
            const DownloadTask &task = model.tasks().at(row);
            QCOMPARE(at.data(DownloadTaskListModel::IdRole).toString(), task.id());
            QCOMPARE(at.data(DownloadTaskListModel::ReceivedBytesRole).toLongLong(), task.receivedBytes());
            QCOMPARE(at.data(DownloadTaskListModel::SelectedRole).toBool(), selected.contains(task.id()));
        }
    }

    void posterAddressesPassTheWebGate()
    {
        DownloadTask::Fields f;
        f.id = QStringLiteral("1");
        f.posterUrl = QStringLiteral("file:///etc/passwd");
        // The copy differs in id and poster only, so the address alone explains the different
        // results.
        DownloadTask::Fields g = f;
        g.id = QStringLiteral("2");
        g.posterUrl = QStringLiteral("https://img.example/p.jpg");
        DownloadTaskListModel model;
        model.update({DownloadTask(f), DownloadTask(g)}, {});
        // A file address comes out as an empty string, while the https one passes unchanged.
        QCOMPARE(model.index(0).data(DownloadTaskListModel::PosterUrlRole).toString(), QString());
        QCOMPARE(model.index(1).data(DownloadTaskListModel::PosterUrlRole).toString(),
                 QStringLiteral("https://img.example/p.jpg"));
    }

    // The selection events, on a controller whose engine is never asked.
    void selection_data()
    {
        // An event is a letter and an optional argument: t1 toggles task 1, m toggles the mode, c
        // clears, f3 chooses filter 3.
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("selectionMode");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("an item turns selection on") << QStringList{"t1"} << true << QStringList{"1"};
        // The second toggle takes the task out again, but the mode stays on with nothing selected.
        QTest::newRow("an item twice") << QStringList{"t1", "t1"} << true << QStringList{};
        QTest::newRow("two items") << QStringList{"t1", "t2"} << true << QStringList{"1", "2"};
        QTest::newRow("mode on keeps the selection") << QStringList{"m"} << true << QStringList{};
        // The first item has already turned the mode on, so m turns it off here, and both ids go
        // with it.
        QTest::newRow("mode off empties it") << QStringList{"t1", "t2", "m"} << false << QStringList{};
        QTest::newRow("clear") << QStringList{"t1", "c"} << false << QStringList{};
        QTest::newRow("a filter keeps it") << QStringList{"t1", "f3"} << true << QStringList{"1"};
    }
    void selection()
    {
        QFETCH(QStringList, events);
        QFETCH(bool, selectionMode);
        QFETCH(QStringList, selected);
        Downloads d(false);
        DownloadManagerBloc &bloc = *d.bloc;
        for (const QString &event : events) {
            const QString arg = event.mid(1);
            switch (event.at(0).toLatin1()) {
                case 't':
                    bloc.toggleItemSelection(arg);
                    break;
                case 'm':
                    bloc.toggleSelectionMode();
                    break;
                case 'c':
                    bloc.clearSelection();
                    break;
                case 'f':
                    bloc.changeFilter(arg.toInt());
                    break;
            }
        }
        QCOMPARE(bloc.state().selectionMode, selectionMode);
        // Compared as sets, since the order of selecting does not matter.
        QCOMPARE(bloc.state().selectedIds, setOf(selected));
        // Confirms that the filter did change, so the kept selection is not just the result of an
        // ignored event.
        if (events.contains(QStringLiteral("f3")))
            QCOMPARE(bloc.state().filter, DownloadFilter::paused);
    }

    void filterOutsideTheRangeIsIgnored()
    {
        Downloads d(false);
        DownloadManagerBloc &bloc = *d.bloc;
        // A valid filter is set first, so the two calls after it, one above the range and one
        // below, must leave exactly this value.
        bloc.changeFilter(int(DownloadFilter::error));
        bloc.changeFilter(5);
        bloc.changeFilter(-1);
        QCOMPARE(bloc.filter(), int(DownloadFilter::error));
    }
};

// No window is used, so a core application object is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestDownloadManager)
#include "test_download_manager.moc"
