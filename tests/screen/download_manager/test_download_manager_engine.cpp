/*
 * Drives the download controller over the engine and a local file service, then compares the
 * controller's state with the task list, the files on disk and the service's request log. A test
 * builds its own Downloads, registers an address with serve, hanging or missing, enqueues it and
 * waits for a status before acting on the task. The work is asynchronous, so an expected change is
 * polled for up to kWaitMs. Where nothing should happen there is no change to poll for, so the
 * test waits a fixed time and compares with the values it expects to be unchanged.
 */
#include "downloads_fixture.h"

// The controller against the download engine.
class TestDownloadManagerEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The second enqueue takes the tick from 1 to 2, while the task list and the number of
    // requests must equal the copies taken before it: no second task and no second download.
    void enqueueOfACompletedAddressOnlyRaisesTheTick()
    {
        Downloads d;
        const QString url = d.serve(QStringLiteral("film.mkv"));
        QVERIFY(d.enqueueUntil(url, DownloadTaskStatus::completed));
        QCOMPARE(d.bloc->state().enqueueTick, 1);
        const QList<DownloadTask> before = d.bloc->state().tasks;
        const int requests = int(d.files->requests().size());
        d.enqueue(url);
        QTRY_COMPARE_WITH_TIMEOUT(d.bloc->state().enqueueTick, 2, kWaitMs);
        // The tick may rise before a wrongly started download shows, so the comparison waits a
        // little longer.
        QTest::qWait(100);
        QCOMPARE(d.bloc->state().tasks, before);
        QCOMPARE(int(d.files->requests().size()), requests);
    }

    void oneSubscriptionWhateverStartsIt_data()
    {
        // A row's text is a list of steps, one letter each: "s" calls start() and any other letter
        // enqueues. The row "e" makes no start() call here, so enqueue has to get the bloc
        // initialised.
        QTest::addColumn<QString>("order");
        QTest::newRow("enqueue only") << "e";
        QTest::newRow("enqueue before the start") << "es";
        QTest::newRow("start, enqueue at once") << "se";
    }
    void oneSubscriptionWhateverStartsIt()
    {
        QFETCH(QString, order);
        Downloads d(false);
        const QString url = d.hanging(QStringLiteral("slow.mkv"));
        for (QChar step : order) {
            if (step == QLatin1Char('s'))
                d.bloc->start();
            else
                d.enqueue(url);
        }
        // The three conditions are awaited together: pausing needs a running task, and a tick of 1
        // shows that the one enqueue was counted once in every order.
        QTRY_VERIFY_WITH_TIMEOUT(d.bloc->state().initialized && d.bloc->state().enqueueTick == 1
                                     && d.hasStatus(url, DownloadTaskStatus::active),
                                 kWaitMs);
        // Late signals from the enqueue must be over before the spies attach, or they would be
        // counted with those of the pause.
        QTest::qWait(50);
        QSignalSpy lists(d.engine.get(), &DownloadRepository::tasksChanged);
        QSignalSpy states(d.bloc.get(), &BlocBase::stateChanged);
        // The pause makes the engine emit some number of lists, and the bloc must change state
        // once for each. A doubled subscription would show as more states than lists, such as 2
        // for 1.
        d.bloc->pause(d.task(url)->id());
        QTRY_VERIFY_WITH_TIMEOUT(d.hasStatus(url, DownloadTaskStatus::paused), kWaitMs);
        QTest::qWait(50);
        // Without this check, 0 lists and 0 states would also compare equal.
        QVERIFY(lists.count() >= 1);
        QCOMPARE(states.count(), lists.count());
    }

    void aFailedStartIsTriedAgainByEnqueue()
    {
        QTemporaryDir blocked;
        // A plain file takes the place of a parent folder, so "not-a-folder/files" cannot be
        // created and initialising fails until another folder is set.
        QFile file(blocked.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Downloads d(true, blocked.filePath(QStringLiteral("not-a-folder/files")));
        const QString url = d.serve(QStringLiteral("film.mkv"));
        // A failed start leaves the state as it was, which gives nothing to poll for.
        QTest::qWait(200);
        QVERIFY(!d.bloc->state().initialized);
        QVERIFY(d.bloc->state().tasks.isEmpty());
        // This enqueue meets the same blocked folder, so it must leave the bloc uninitialised and
        // the tick at 0.
        d.enqueue(url);
        QTest::qWait(200);
        QVERIFY(!d.bloc->state().initialized);
        QCOMPARE(d.bloc->state().enqueueTick, 0);
        // The folder can be made again: the next enqueue initialises and goes on.
        d.preferences.setDownloadDirectory(d.folderPath());
        QVERIFY(d.enqueueUntil(url, DownloadTaskStatus::completed));
        QVERIFY(d.bloc->state().initialized);
        // The tick is 1 and not 2, because the enqueue that failed was not counted.
        QCOMPARE(d.bloc->state().enqueueTick, 1);
    }

    void aDeletedTaskLeavesTheSelection()
    {
        Downloads d;
        const QString a = d.serve(QStringLiteral("a.mkv"));
        const QString b = d.serve(QStringLiteral("b.mkv"));
        QVERIFY(d.enqueueUntil(a, DownloadTaskStatus::completed) && d.enqueueUntil(b, DownloadTaskStatus::completed));
        // The ids are read while both tasks exist; after the deletion there is no task for a to
        // ask.
        const QString idA = d.task(a)->id();
        const QString idB = d.task(b)->id();
        // Selecting an item is enough to enter selection mode: the test never calls
        // toggleSelectionMode(), yet expects the mode to be on at the end.
        d.bloc->toggleItemSelection(idA);
        d.bloc->toggleItemSelection(idB);
        d.bloc->deleteTask(idA);
        QTRY_COMPARE_WITH_TIMEOUT(d.bloc->state().allCount(), 1, kWaitMs);
        // The deleted id must leave both views of the selection, the set in the state and the list
        // from selectedIds(). The mode stays on while b is still selected.
        QCOMPARE(d.bloc->state().selectedIds, QSet<QString>{idB});
        QCOMPARE(d.bloc->selectedIds(), QStringList{idB});
        QVERIFY(d.bloc->state().selectionMode);
    }

    // Sets up one task in each of four states. The filter then shows 1 row, but the deletion must
    // take all 4 tasks.
    void selectAllAndDeleteIgnoresTheFilter()
    {
        Downloads d;
        const QString done = d.serve(QStringLiteral("done.mkv"));
        const QString running = d.hanging(QStringLiteral("running.mkv"));
        const QString held = d.hanging(QStringLiteral("held.mkv"));
        const QString failed = d.missing(QStringLiteral("failed.mkv"));
        QVERIFY(d.enqueueUntil(done, DownloadTaskStatus::completed));
        QVERIFY(d.enqueueUntil(running, DownloadTaskStatus::active));
        QVERIFY(d.enqueueUntil(held, DownloadTaskStatus::active));
        d.bloc->pause(d.task(held)->id());
        QVERIFY(d.enqueueUntil(failed, DownloadTaskStatus::error));
        QTRY_VERIFY_WITH_TIMEOUT(d.hasStatus(held, DownloadTaskStatus::paused), kWaitMs);
        // The path is kept now because the task that holds it will be gone when the file is looked
        // for.
        const QString donePath = d.task(done)->filePath();
        QVERIFY(QFile::exists(donePath));

        d.bloc->changeFilter(int(DownloadFilter::completed));
        QCOMPARE(d.bloc->tasksModel()->rowCount(), 1);
        // The counts still cover every task.
        QCOMPARE(d.bloc->allCount(), 4);
        QCOMPARE(d.bloc->activeCount(), 1);
        QCOMPARE(d.bloc->completedCount(), 1);
        QCOMPARE(d.bloc->pausedCount(), 1);
        QCOMPARE(d.bloc->errorCount(), 1);

        d.bloc->toggleSelectionMode();
        d.bloc->selectAllAndDelete();
        // An empty list in the bloc is not enough: the engine's own list, the finished file and
        // whatever the unfinished downloads left in the folder are checked next.
        QTRY_VERIFY_WITH_TIMEOUT(d.bloc->state().tasks.isEmpty() && !d.bloc->state().selectionMode, kWaitMs);
        QVERIFY(d.engine->tasks().isEmpty());
        QVERIFY(!QFile::exists(donePath));
        QCOMPARE(d.filesInFolder(), QStringList{});
        QCOMPARE(d.bloc->tasksModel()->rowCount(), 0);
    }

    void deleteSelectedWithNothingSelected()
    {
        Downloads d;
        const QString url = d.serve(QStringLiteral("film.mkv"));
        QVERIFY(d.enqueueUntil(url, DownloadTaskStatus::completed));
        d.bloc->toggleSelectionMode();
        QVERIFY(d.bloc->state().selectionMode);
        d.bloc->deleteSelected();
        // Leaving selection mode is the visible sign that deleteSelected() has run. The wait after
        // it gives a wrong deletion time to appear.
        QTRY_VERIFY_WITH_TIMEOUT(!d.bloc->state().selectionMode, kWaitMs);
        QTest::qWait(100);
        QCOMPARE(d.bloc->allCount(), 1);
        QVERIFY(QFile::exists(d.task(url)->filePath()));
    }

    void deleteSelectedRemovesJustThose()
    {
        Downloads d;
        const QString a = d.serve(QStringLiteral("a.mkv"));
        const QString b = d.serve(QStringLiteral("b.mkv"));
        QVERIFY(d.enqueueUntil(a, DownloadTaskStatus::completed) && d.enqueueUntil(b, DownloadTaskStatus::completed));
        // Read before the deletion, since the lookup by address needs the task to exist.
        const QString pathA = d.task(a)->filePath();
        d.bloc->toggleItemSelection(d.task(a)->id());
        d.bloc->deleteSelected();
        QTRY_VERIFY_WITH_TIMEOUT(d.bloc->allCount() == 1 && !d.bloc->state().selectionMode, kWaitMs);
        QVERIFY(d.task(b));
        QVERIFY(!QFile::exists(pathA));
        QVERIFY(d.bloc->state().selectedIds.isEmpty());
    }

    void retryOfACompletedOrActiveTaskChangesNothing()
    {
        Downloads d;
        const QString done = d.serve(QStringLiteral("done.mkv"));
        const QString running = d.hanging(QStringLiteral("running.mkv"));
        QVERIFY(d.enqueueUntil(done, DownloadTaskStatus::completed));
        QVERIFY(d.enqueueUntil(running, DownloadTaskStatus::active));
        // The snapshot compares whole tasks, so the one just started has to settle first.
        QTest::qWait(50);
        const QList<DownloadTask> before = d.bloc->state().tasks;
        const int requests = int(d.files->requests().size());
        d.bloc->retry(d.task(done)->id());
        d.bloc->retry(d.task(running)->id());
        QTest::qWait(200);
        QCOMPARE(d.bloc->state().tasks, before);
        QCOMPARE(int(d.files->requests().size()), requests);
    }

    void pauseAndResumeGoThroughTheEngine()
    {
        Downloads d;
        const QString url = d.hanging(QStringLiteral("slow.mkv"));
        QVERIFY(d.enqueueUntil(url, DownloadTaskStatus::active));
        const QString id = d.task(url)->id();
        d.bloc->pause(id);
        QTRY_VERIFY_WITH_TIMEOUT(d.hasStatus(url, DownloadTaskStatus::paused), kWaitMs);
        // The same name is now served in full, so the resumed task can reach completed at its old
        // address.
        d.serve(QStringLiteral("slow.mkv"));
        d.bloc->resume(id);
        QTRY_VERIFY_WITH_TIMEOUT(d.hasStatus(url, DownloadTaskStatus::completed), kWaitMs);
    }

    // Completions reach the notifier; what was complete at start-up never does.
    void completionsAreAnnouncedOnce()
    {
        Downloads d;
        const QString a = d.serve(QStringLiteral("a.mkv"));
        QVERIFY(d.enqueueUntil(a, DownloadTaskStatus::completed));
        QTRY_COMPARE_WITH_TIMEOUT(d.notices.keys.size(), 1, kWaitMs);
        const QString idA = d.task(a)->id();
        // The key is a fixed prefix followed by the task's id, which keeps notices of different
        // tasks apart.
        QCOMPARE(d.notices.keys, QStringList{QStringLiteral("download-done-") + idA});
        QCOMPARE(d.notices.bodies, QStringList{QStringLiteral("«فیلم - فصل ۱ - قسمت ۲» (1080p) با موفقیت دانلود شد")});

        // A restart: the completed task is in the first list of a fresh notifier.
        FakeNotifierLog later;
        // Both fakes write to one log, so notices and sounds can be counted together. The log is
        // declared first and therefore outlives the notifier.
        DownloadCompletionNotifier fresh(std::make_unique<FakeNotifier>(&later),
                                         std::make_unique<CountingSound>(&later));
        d.open(true, &fresh);
        QTRY_VERIFY_WITH_TIMEOUT(d.bloc->state().initialized, kWaitMs);
        // The finished task is present in the reopened list, so its absence from the new log below
        // means it was skipped, not lost.
        QVERIFY(d.hasStatus(a, DownloadTaskStatus::completed));
        const QString b = d.serve(QStringLiteral("b.mkv"));
        QVERIFY(d.enqueueUntil(b, DownloadTaskStatus::completed));
        QTRY_COMPARE_WITH_TIMEOUT(later.keys.size(), 1, kWaitMs);
        // Leaves time for a second, unwanted notice before the list is compared exactly.
        QTest::qWait(100);
        QCOMPARE(later.keys, QStringList{QStringLiteral("download-done-") + d.task(b)->id()});
        QCOMPARE(later.plays, 1);
        // The bloc was opened with a pointer to fresh, which is destroyed before d. Dropping the
        // bloc here keeps it from outliving its notifier.
        d.bloc.reset();
    }
};

QTEST_GUILESS_MAIN(TestDownloadManagerEngine)
#include "test_download_manager_engine.moc"
