/*
 * Checks the question asked before a title or list is removed, and what the asking page hears
 * back. The wording tests call ShelfDelete::question directly. The others put the question on a
 * page, either through PendingDialogs, which holds the answer until the test finishes it, or
 * through ShelfScene.qml in a real window driven by clicks and keys. Two tests take the page or
 * its route away while the question is still open, and expect a yes given afterwards to arrive as
 * a no.
 */
#include "core/router.h"
#include "screen/watch_status/widgets/shelf_delete.h"
#include "support/pending_answer.h"
#include "support/persian_texts.h"
#include "support/quick_items.h"

#include <QCoroTask>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in statically; this reference keeps its plugin in the binary, so that
// imports of the module resolve at run time.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// Answers when the test chooses, and keeps the question.
struct PendingDialogs
{
    // One answer per object, so a test asks one question and finishes it once. It exists from the
    // start and is shared with the coroutine waiting on it.
    std::shared_ptr<PendingAnswer<std::optional<bool>>> pending =
        std::make_shared<PendingAnswer<std::optional<bool>>>();
    QList<Dialogs::Question> asked;

    Dialogs::Confirm confirm()
    {
        // The callback captures this, so the PendingDialogs must outlive both the callback and any
        // task started through it.
        return [this](Dialogs::Question question) { return ask(std::move(question)); };
    }

    QCoro::Task<std::optional<bool>> ask(Dialogs::Question question)
    {
        // Recorded before the first suspension. QCoro tasks start running at once, so a test can
        // read the question right after asking, with no event loop in between.
        asked.append(question);
        QCoro::Task<std::optional<bool>> answer = answerOf(pending);
        co_return co_await std::move(answer);
    }
};

// The shelf's question as the collection pages ask it.
QCoro::Task<bool> askShelf(PendingDialogs &dialogs, QObject *page, const QString &message)
{
    // The QPointer becomes null when the page is destroyed, so the page may go away while the
    // question is open without leaving a dangling pointer.
    return Dialogs::confirmOnPage(dialogs.confirm(), QPointer<QObject>(page), ShelfDelete::confirmation(message));
}

// Two root routes, so that /b can be opened on top of /a and popped again. The router is used
// without a view here, and the page URL only fills the field.
RouteTable twoPages()
{
    RouteTable table;
    table.initialLocation = QStringLiteral("/a");
    for (const char *path : {"/a", "/b"})
        table.routes.push_back({QString::fromLatin1(path), RoutePlace::root, [](const QVariant &) {
                                    RoutePage page;
                                    page.page = QUrl(QStringLiteral("qrc:/none.qml"));
                                    return page;
                                }});
    return table;
}

// A real window around the QML test scene. The scene collects what its page was told in the
// answers property, which the tests poll.
struct Scene
{
    QQuickView view;

    Scene()
    {
        // Must come before setSource, because imports are resolved while the scene loads.
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(QStringLiteral(VELMORA_TEST_QML_DIR "/ShelfScene.qml")));
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the test window was not exposed");
    }
    QQuickItem *root() { return view.rootObject(); }
    QVariantList answers() { return root()->property("answers").toList(); }
    // Gives null when no such item is shown, which lets QTRY_VERIFY wait both for an item to
    // appear and, negated, for it to go.
    QQuickItem *shown(const char *name) { return findShown(view.contentItem(), QString::fromLatin1(name)).value(0); }
    // The argument travels as a QVariant because that is the type of an untyped QML function
    // parameter; another type would not match the function.
    void ask(const QString &message) { QMetaObject::invokeMethod(root(), "ask", Q_ARG(QVariant, message)); }
};

} // namespace

class TestShelfDelete : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }

    // Each row fixes which name the question uses: the Persian title if there is one, else the
    // title, else a wording without a name.
    void questions_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("faTitle");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("question");

        const QString ask = QStringLiteral("آیا میخواهید «");
        // QTest checks streamed values against the column type, so the enum values become int here
        // and are cast back in the test.
        const int watchlist = ShelfDelete::WatchlistRemove;
        const int shelf = ShelfDelete::ShelfRemove;
        const int recent = ShelfDelete::RecentlyViewedRemove;
        QTest::newRow("watchlist, Persian title") << watchlist << "اینسپشن"
                                                  << "Inception" << ask + "اینسپشن" + "» را از علاقهمندیها حذف کنید؟";
        QTest::newRow("watchlist, title alone") << watchlist << ""
                                                << "Inception" << ask + "Inception" + "» را از علاقهمندیها حذف کنید؟";
        QTest::newRow("watchlist, no title") << watchlist << ""
                                             << ""
                                             << "آیا میخواهید این مورد را از علاقهمندیها حذف کنید؟";
        // Clearing everything names no title, so the x and y given here must not turn up in the
        // question.
        QTest::newRow("watchlist, clear all") << int(ShelfDelete::WatchlistClearAll) << "x"
                                              << "y"
                                              << "آیا میخواهید تمامی علاقهمندیهای خود را پاک کنید؟";
        QTest::newRow("shelf, title alone") << shelf << ""
                                            << "Dune" << ask + "Dune" + "» را از قفسه حذف کنید؟";
        QTest::newRow("shelf, no title") << shelf << ""
                                         << ""
                                         << "آیا میخواهید این مورد را از قفسه حذف کنید؟";
        QTest::newRow("recent, Persian title") << recent << "تلماسه"
                                               << "Dune" << ask + "تلماسه" + "» را از مشاهدههای اخیر حذف کنید؟";
        QTest::newRow("recent, no title") << recent << ""
                                          << ""
                                          << "آیا میخواهید این مورد را از مشاهدههای اخیر حذف کنید؟";
        QTest::newRow("recent, clear all") << int(ShelfDelete::RecentlyViewedClearAll) << ""
                                           << ""
                                           << "آیا میخواهید تمامی مشاهدههای اخیر خود را پاک کنید؟";
        // A user list passes its name in the Persian title's place; with no name, a default list
        // name is quoted instead of the nameless wording.
        QTest::newRow("user list") << int(ShelfDelete::UserListDelete) << "کمدی"
                                   << "" << ask + "کمدی" + "» را حذف کنید؟";
        QTest::newRow("user list, no title") << int(ShelfDelete::UserListDelete) << ""
                                             << "" << ask + "لیست من" + "» را حذف کنید؟";
    }

    void questions()
    {
        QFETCH(int, action);
        QFETCH(QString, faTitle);
        QFETCH(QString, title);
        QFETCH(QString, question);
        // The question is assembled piece by piece: each fixed piece in its shown form.
        QString expected = question;
        // Replacing does nothing where a piece is absent. The recently viewed row with a Persian
        // title has its opening and ending converted here; the shelf row's ending is not in this
        // list and is converted only by the call on the whole text below.
        for (const QString &piece : {QStringLiteral("آیا میخواهید «"), QStringLiteral("» را از علاقهمندیها حذف کنید؟"),
                                     QStringLiteral("» را از مشاهدههای اخیر حذف کنید؟")})
            expected.replace(piece, shownText(piece));
        expected = shownText(expected);
        QCOMPARE(ShelfDelete::question(ShelfDelete::Action(action), faTitle, title), expected);
    }

    void theDialogAsksWithItsOwnButtons()
    {
        PendingDialogs dialogs;
        // A bare QObject with no route entry still counts as an open page, so the yes gets
        // through.
        QObject page;
        auto task = askShelf(dialogs, &page, QStringLiteral("سؤال"));
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked[0].message, QStringLiteral("سؤال"));
        QCOMPARE(dialogs.asked[0].confirmLabel, QStringLiteral("پاکش کن"));
        QCOMPARE(dialogs.asked[0].cancelLabel, QStringLiteral("نه ولش کن!"));
        // Has to happen before waitFor, which runs the event loop until the task ends and would
        // otherwise never return.
        dialogs.pending->finish(true);
        QCOMPARE(QCoro::waitFor(std::move(task)), true);
    }

    // Four ways to close the dialog; only the confirm button means yes.
    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("yes");
        QTest::newRow("confirm") << "confirm" << true;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("outside") << "outside" << false;
        QTest::newRow("escape") << "escape" << false;
    }

    void answers()
    {
        QFETCH(QString, how);
        QFETCH(bool, yes);
        Scene scene;
        const QString message = ShelfDelete::question(ShelfDelete::ShelfRemove, QString(), QStringLiteral("Dune"));
        scene.ask(message);
        // The dialog opens through the event loop, so its items can be looked up only after this
        // wait.
        QTRY_VERIFY(scene.shown("shelfDeleteConfirm"));
        QQuickItem *card = scene.shown("shelfDeleteDialog");
        QCOMPARE(scene.shown("shelfDeleteMessage")->property("text").toString(), message);
        QCOMPARE(scene.shown("shelfDeleteMessage")->property("font").value<QFont>().pixelSize(), 24);
        QQuickItem *confirm = scene.shown("shelfDeleteConfirm");
        QQuickItem *cancel = scene.shown("shelfDeleteCancel");
        // Equal widths also make the comparison of left edges below a fair test of which button is
        // further right.
        QCOMPARE(confirm->width(), cancel->width());
        // Right to left: the confirm button comes first, on the right.
        QVERIFY(confirm->mapToScene(QPointF()).x() > cancel->mapToScene(QPointF()).x());
        Q_UNUSED(card);

        // The point 5,5 is in the window's corner, away from the card; a row with any other name
        // falls through to Escape.
        if (how == QLatin1String("confirm"))
            click(&scene.view, confirm);
        else if (how == QLatin1String("cancel"))
            click(&scene.view, cancel);
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(&scene.view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        else
            QTest::keyClick(&scene.view, Qt::Key_Escape);
        QTRY_COMPARE(scene.answers().size(), 1);
        QCOMPARE(scene.answers().at(0).toBool(), yes);
        QTRY_VERIFY(!scene.shown("shelfDeleteDialog"));
        // A popup left open would go on catching input meant for the page.
        QCOMPARE(openPopups(&scene.view), 0);
    }

    void aPageClosedMeanwhileIsToldNo()
    {
        Scene scene;
        scene.ask(QStringLiteral("سؤال"));
        QTRY_VERIFY(scene.shown("shelfDeleteConfirm"));
        QMetaObject::invokeMethod(scene.root(), "closePage");
        // The page may be deleted a little later than closePage returns. Clicking before it is
        // gone would test the ordinary yes. The dialog outlives the page, so its button can still
        // be clicked.
        QTRY_VERIFY(!scene.root()->property("page").value<QObject *>());
        click(&scene.view, scene.shown("shelfDeleteConfirm"));
        QTRY_COMPARE(scene.answers().size(), 1);
        QCOMPARE(scene.answers().at(0).toBool(), false);
    }

    void aPageWhoseRouteLeftIsToldNo_data()
    {
        QTest::addColumn<bool>("leaves");
        QTest::newRow("still open") << false;
        QTest::newRow("popped") << true;
    }

    // The page item stays alive in both rows, so only the state of its route entry can turn the
    // yes into a no.
    void aPageWhoseRouteLeftIsToldNo()
    {
        QFETCH(bool, leaves);
        Router router(twoPages());
        router.go(QStringLiteral("/a"));
        QPointer<RouteEntry> entry = router.open(QStringLiteral("/b"));
        QVERIFY(entry);
        // The page item holds its entry, as the view hands it in.
        QQuickItem page;
        router.root()->adopt(entry, &page);
        // Stored as a plain QObject pointer in a dynamic property, since QQuickItem declares no
        // routeEntry of its own.
        page.setProperty("routeEntry", QVariant::fromValue<QObject *>(entry.data()));
        PendingDialogs dialogs;
        auto task = askShelf(dialogs, &page, QStringLiteral("سؤال"));
        if (leaves) {
            router.pop();
            // The popped entry still exists but is done, so a null check on it would not reveal
            // that the page has left.
            QVERIFY(entry && entry->isDone());
        }
        dialogs.pending->finish(true);
        QCOMPARE(QCoro::waitFor(std::move(task)), !leaves);
    }
};

// The test class is declared in a source file, so its generated meta-object code is included right
// below; without it the class would not link.
QTEST_MAIN(TestShelfDelete)
#include "test_shelf_delete.moc"
