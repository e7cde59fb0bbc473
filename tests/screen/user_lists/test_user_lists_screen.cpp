// The three list pages in the application window against the sample service over HTTPS,
// signed in: make a list with two titles found by the search, see its card with its
// posters, open it, take a title out in the editor, and delete the list. Screenshots of
// each page go to build/screenshots.
#include "screen/main/shell_scene.h"

#include "repository/repository_fixture.h"
#include "screen/user_lists/bloc/user_list_editor_bloc.h"
#include "screen/user_lists/bloc/user_list_posts_bloc.h"
#include "screen/user_lists/bloc/user_lists_bloc.h"
#include "screen/user_lists/list_fixture.h"
#include "screen/watch_status/widgets/shelf_delete.h"
#include "support/peak_memory.h"
#include "support/pending_answer.h"
#include "support/sample_endpoints.h"
#include "support/screenshots.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <memory>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

struct ListsScene
{
    RepositoryFixture f;
    std::unique_ptr<FakeService> storage = FakeService::plain();
    std::unique_ptr<ShellScene> shell;

    explicit ListsScene(QSize size = QSize(1280, 800))
    {
        installSampleStorage(*storage);
        installSampleEndpoints(*f.api, storage->origin());
        TempDb::apiKey = QStringLiteral("key-1");
        signInSampleUser(storage->origin());
        shell = std::make_unique<ShellScene>(
            [this](Locator &r) {
                r.makeUserListsBloc = [this] {
                    return std::make_unique<UserListsBloc>(UserListsCalls::over(f.user.get(), f.video.get()));
                };
                r.makeUserListEditorBloc = [this](const UserListEditorArgs &args) {
                    return std::make_unique<UserListEditorBloc>(UserListEditorCalls::over(f.user.get(), f.video.get()),
                                                                args);
                };
                r.makeUserListPostsBloc = [this](qint64 listId) {
                    return std::make_unique<UserListPostsBloc>(UserListPostsCalls::over(f.video.get()), listId);
                };
            },
            size);
    }
    ~ListsScene()
    {
        // No page is left waiting on a push when the window goes.
        shell->go(QStringLiteral("/main"));
        shell.reset();
        resetSession();
    }

    QQuickWindow *window() { return &shell->view; }
    QQuickItem *page(const char *name) { return shell->item(name); }
    QQuickItem *shown(QQuickItem *in, const char *name) { return findShown(in, QString::fromLatin1(name)).value(0); }
    QList<QQuickItem *> cards() { return findShown(page("userListsScreen"), QStringLiteral("userListCard")); }
    QQuickItem *card(const QString &title)
    {
        for (QQuickItem *card : cards()) {
            if (find(card, QStringLiteral("userListCardTitle"))->property("text").toString() == title)
                return card;
        }
        return nullptr;
    }
    void type(QQuickItem *field, const QString &text)
    {
        field->forceActiveFocus();
        // Key events with text, as a keyboard layout gives them (Persian letters included).
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(window(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(window(), &release);
        }
    }
    // Types a query and takes the first result not chosen yet.
    void addFirstResult(const QString &query)
    {
        QQuickItem *editor = page("userListEditorScreen");
        type(find(editor, QStringLiteral("userListEditorSearch")), query);
        QQuickItem *panel = find(editor, QStringLiteral("userListEditorResults"));
        QTRY_VERIFY(panel->isVisible());
        QTRY_VERIFY(!findShown(panel, QStringLiteral("userListEditorPostCard")).isEmpty());
        for (QQuickItem *result : findShown(panel, QStringLiteral("userListEditorPostCard"))) {
            if (!result->property("highlighted").toBool()) {
                click(window(), find(result, QStringLiteral("userListEditorPoster")));
                break;
            }
        }
        QTRY_VERIFY(!panel->isVisible());
    }
    // The editor's save button, scrolled into view.
    QQuickItem *submit(QQuickItem *editor)
    {
        QQuickItem *scroll = find(editor, QStringLiteral("userListEditorScroll"));
        const double most = scroll->property("contentHeight").toDouble() - scroll->height();
        scroll->setProperty("contentY", std::max(0.0, most));
        QTest::qWait(50);
        return find(editor, QStringLiteral("userListEditorSubmit"));
    }
    void shoot(const QString &name)
    {
        QTest::qWait(400); // images and transitions
        Screenshots::save(window()->grabWindow(), name);
    }
};

// Lists answered at once: `perPage` for each page up to `lastPage`, then none.
struct ListPages
{
    int perPage = 20;
    int lastPage = 1;
    QList<int> asked;

    UserListsCalls calls()
    {
        UserListsCalls c;
        c.getUserLists = [this](int page) -> QCoro::Task<DataState<QList<UserList>>> {
            asked.append(page);
            QList<UserList> lists;
            for (int i = 0; page <= lastPage && i < perPage; ++i) {
                UserList list;
                list.id = (page - 1) * perPage + i + 1;
                list.title = QStringLiteral("L%1").arg(list.id);
                lists.append(list);
            }
            auto pending = std::make_shared<PendingResult<QList<UserList>>>();
            QTimer::singleShot(0, pending.get(),
                               [pending, lists] { pending->finish(DataSuccess<QList<UserList>>(lists)); });
            return PendingResult<QList<UserList>>::answerOf(pending);
        };
        return c;
    }
};

} // namespace

class TestUserListsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }

    // A full first page that fits a large window without a scroll bar still asks for the
    // next page; a short page then ends paging.
    void aWindowThatHoldsAFullPageAsksForTheNext()
    {
        resetSession();
        TempDb::setIsLoggedIn(true);
        ListPages pages;
        pages.lastPage = 1;
        ShellScene scene(
            [&pages](Locator &r) {
                r.makeUserListsBloc = [&pages] { return std::make_unique<UserListsBloc>(pages.calls()); };
            },
            QSize(2560, 1440));
        scene.go(QStringLiteral("/user-lists"));
        QQuickItem *grid = nullptr;
        QTRY_VERIFY((grid = scene.item("userListsGrid")) && grid->property("count").toInt() == 20);
        QVERIFY(grid->property("contentHeight").toDouble() <= grid->height());
        QTRY_COMPARE(pages.asked, (QList<int>{1, 2}));
        QTest::qWait(200);
        QCOMPARE(pages.asked, (QList<int>{1, 2}));
        scene.go(QStringLiteral("/main"));
        resetSession();
    }

    // A page of 10,000 lists none of which has its images: the grid makes only the cards in
    // view, previews are asked only for those, two at a time (here they never answer, so no
    // third goes out), and the page's memory rises by less than 64 MiB. Opening a list then
    // reaches the service at once, and the lists page asks nothing more once it is gone.
    void tenThousandListsAskPreviewsOnlyInView()
    {
        ListsScene s;
        nlohmann::json lists = nlohmann::json::array();
        for (int id = 1; id <= 10000; ++id)
            lists.push_back({{"ID", id}, {"title", "L" + std::to_string(id)}, {"posts_count", 3}});
        s.f.api->on("GET", QStringLiteral("/lists"), envelope(QByteArray::fromStdString(lists.dump())));
        QList<qint64> asked; // list ids, in the order their posts were asked
        bool answer = false;
        const QRegularExpression postsOf(QStringLiteral("^/api/lists/(\\d+)/posts$"));
        s.f.api->setFallback([&](const FakeRequest &request) {
            const QRegularExpressionMatch match = postsOf.match(QString::fromLatin1(request.path));
            if (!match.hasMatch())
                return FakeAnswer::json(404, QByteArray(R"({"status":false,"message":"no such endpoint"})"));
            asked.append(match.captured(1).toLongLong());
            return answer ? envelope(postsJson({7, 8, 9})) : FakeAnswer::noAnswer();
        });
        PeakMemory memory;
        QVERIFY(memory.valid());
        s.shell->go(QStringLiteral("/user-lists"));
        QTRY_VERIFY_WITH_TIMEOUT(s.cards().size() > 0, 10000);
        QTRY_COMPARE(asked.size(), 2);
        QTest::qWait(300);
        QCOMPARE(asked.size(), 2);
        const QList<QQuickItem *> made = findAll(s.page("userListsScreen"), QStringLiteral("userListCard"));
        QVERIFY2(made.size() <= 100, qPrintable(QString::number(made.size())));
        QList<qint64> madeIds;
        for (QQuickItem *card : made)
            madeIds.append(card->property("list").value<UserList>().id);
        for (qint64 id : asked)
            QVERIFY2(madeIds.contains(id), qPrintable(QString::number(id)));
        const double risen = memory.risenMiB();
        qInfo("%d cards made; peak resident memory rose by %.1f MiB", int(made.size()), risen);
        QVERIFY2(risen < 64, qPrintable(QStringLiteral("rose by %1 MiB").arg(risen, 0, 'f', 1)));

        // Open a list whose previews wait: its page's request gets through at once.
        QQuickItem *other = nullptr;
        qint64 otherId = 0;
        for (QQuickItem *card : s.cards()) {
            otherId = card->property("list").value<UserList>().id;
            if (!asked.contains(otherId)) {
                other = card;
                break;
            }
        }
        QVERIFY(other);
        answer = true;
        QElapsedTimer opened;
        opened.start();
        click(s.window(), find(other, QStringLiteral("userListCardView")));
        QTRY_VERIFY_WITH_TIMEOUT(asked.contains(otherId), 1000);
        qInfo("the list's page was asked %lld ms after the click", qint64(opened.elapsed()));
        QTRY_VERIFY(s.page("userListPostsScreen"));
        s.shell->go(QStringLiteral("/main"));
        QTest::qWait(500);
        // Only the opened list's own pages were asked after the two previews.
        QCOMPARE(asked.size() - asked.count(otherId), 2);
    }

    void makeFillOpenEditAndDeleteAList()
    {
        ListsScene s;
        s.shell->go(QStringLiteral("/user-lists"));
        QTRY_VERIFY(s.page("userListsScreen"));
        QTRY_COMPARE(s.cards().size(), 3);
        // The sample lists send no thumbnails: the cards take them from their titles.
        QQuickItem *weekend = s.card(QStringLiteral("آخر هفته"));
        QVERIFY(weekend);
        QTRY_COMPARE(findShown(weekend, QStringLiteral("userListCardPoster")).size(), 3);
        QQuickItem *empty = s.card(QStringLiteral("خالی"));
        QCOMPARE(findShown(empty, QStringLiteral("userListCardPoster")).size(), 1);
        QCOMPARE(find(empty, QStringLiteral("userListCardCount"))->property("text").toString(), QStringLiteral("+۰"));
        s.shoot(QStringLiteral("user_lists"));

        // Create: a name, two titles through the search, save.
        click(s.window(), s.page("userListsCreate"));
        QTRY_VERIFY(s.page("userListEditorScreen"));
        s.shell->settle();
        QQuickItem *editor = s.page("userListEditorScreen");
        QCOMPARE(find(editor, QStringLiteral("userListEditorTitle"))->property("text").toString(),
                 QStringLiteral("ایجاد لیست جدید"));
        s.type(find(editor, QStringLiteral("userListEditorName")), QStringLiteral("شب‌های من"));
        s.addFirstResult(QStringLiteral("Night"));
        s.addFirstResult(QStringLiteral("Night"));
        QCOMPARE(
            findShown(find(editor, QStringLiteral("userListEditorSelection")), QStringLiteral("userListEditorPostCard"))
                .size(),
            2);
        QCOMPARE(find(editor, QStringLiteral("userListEditorSearch"))->property("text").toString(), QString());
        s.shoot(QStringLiteral("user_list_editor_create"));
        click(s.window(), s.submit(editor));

        // Back on the lists, reloaded from page 1: the new list with its two posters.
        QTRY_VERIFY(!s.page("userListEditorScreen"));
        QTRY_COMPARE(s.cards().size(), 4);
        QQuickItem *mine = nullptr;
        QTRY_VERIFY((mine = s.card(QStringLiteral("شب‌های من"))));
        QTRY_COMPARE(findShown(mine, QStringLiteral("userListCardPoster")).size(), 2);
        QCOMPARE(find(mine, QStringLiteral("userListCardPosts"))->property("text").toString(),
                 QStringLiteral("۲ سریال"));
        s.shoot(QStringLiteral("user_lists_after_create"));

        // Open it: its two titles.
        click(s.window(), find(mine, QStringLiteral("userListCardView")));
        QTRY_VERIFY(s.page("userListPostsScreen"));
        s.shell->settle();
        QQuickItem *posts = s.page("userListPostsScreen");
        QCOMPARE(find(posts, QStringLiteral("userListPostsTitle"))->property("text").toString(),
                 QStringLiteral("شب‌های من"));
        QTRY_COMPARE(find(posts, QStringLiteral("userListPostsGrid"))->property("postCount").toInt(), 2);
        s.shoot(QStringLiteral("user_list_posts"));
        s.shell->router().pop();
        s.shell->settle();

        // Edit it: take one title out and save.
        QTRY_VERIFY((mine = s.card(QStringLiteral("شب‌های من"))));
        click(s.window(), find(mine, QStringLiteral("userListCardEdit")));
        QTRY_VERIFY(s.page("userListEditorScreen"));
        s.shell->settle();
        editor = s.page("userListEditorScreen");
        QCOMPARE(find(editor, QStringLiteral("userListEditorTitle"))->property("text").toString(),
                 QStringLiteral("ویرایش لیست"));
        QTRY_COMPARE(findShown(editor, QStringLiteral("userListEditorRemove")).size(), 2);
        s.shoot(QStringLiteral("user_list_editor_edit"));
        click(s.window(), findShown(editor, QStringLiteral("userListEditorRemove")).first());
        QTRY_COMPARE(findShown(editor, QStringLiteral("userListEditorRemove")).size(), 1);
        click(s.window(), s.submit(editor));
        QTRY_VERIFY(!s.page("userListEditorScreen"));
        // The list reloads after the save and makes its cards anew: each try reads the card of now.
        const auto postsOfMine = [&] {
            mine = s.card(QStringLiteral("شب‌های من"));
            QQuickItem *count = mine ? find(mine, QStringLiteral("userListCardPosts")) : nullptr;
            return count ? count->property("text").toString() : QString();
        };
        QTRY_COMPARE(postsOfMine(), QStringLiteral("۱ سریال"));

        // Delete it after the confirmation.
        click(s.window(), find(mine, QStringLiteral("userListCardDelete")));
        QQuickItem *overlay = s.window()->contentItem();
        QTRY_VERIFY(s.shown(overlay, "shelfDeleteConfirm"));
        QCOMPARE(s.shown(overlay, "shelfDeleteMessage")->property("text").toString(),
                 ShelfDelete::question(ShelfDelete::UserListDelete, QStringLiteral("شب‌های من")));
        s.shoot(QStringLiteral("user_lists_delete_question"));
        click(s.window(), s.shown(overlay, "shelfDeleteConfirm"));
        QTRY_COMPARE(s.cards().size(), 3);
        QVERIFY(!s.card(QStringLiteral("شب‌های من")));
    }

    // The open results panel hides the selection's dashed outline wherever it stands: no dash
    // shows in the corners its rounding leaves, while the outline below the panel stays.
    void theResultsPanelCornersShowNoOutline_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void theResultsPanelCornersShowNoOutline()
    {
        QFETCH(QSize, size);
        ListsScene s(size);
        s.shell->go(QStringLiteral("/user-lists"));
        QTRY_VERIFY(s.page("userListsCreate"));
        QTest::qWait(200);
        click(s.window(), s.page("userListsCreate"));
        QTRY_VERIFY(s.page("userListEditorScreen"));
        s.shell->settle();
        QQuickItem *editor = s.page("userListEditorScreen");
        // The page scrolled to its end, so the panel and the selection below it are in the window.
        QQuickItem *scroll = find(editor, QStringLiteral("userListEditorScroll"));
        QQuickItem *selection = find(editor, QStringLiteral("userListEditorSelection"));
        const auto selectionInView = [&] {
            return selection->mapToScene(QPointF(0, selection->height())).y() < s.window()->height() - 4;
        };
        // The page's scroll bar dragged down to its end.
        QQuickItem *bar = nullptr;
        for (QQuickItem *child : scroll->childItems())
            if (QByteArray(child->metaObject()->className()).contains("ScrollBar"))
                bar = child;
        QVERIFY(bar);
        const qreal handle = (bar->property("position").toReal() + bar->property("size").toReal() / 2) * bar->height();
        const QPoint grip = bar->mapToScene(QPointF(bar->width() / 2, handle)).toPoint();
        QTest::mouseMove(s.window(), grip + QPoint(-30, 0));
        QTest::mouseMove(s.window(), grip);
        QTest::mousePress(s.window(), Qt::LeftButton, Qt::NoModifier, grip);
        const qreal travel =
            (1 - bar->property("position").toReal() - bar->property("size").toReal()) * bar->height() + 4;
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(s.window(), grip + QPoint(0, int(travel * step / 10)));
        QTest::mouseRelease(s.window(), Qt::LeftButton, Qt::NoModifier, grip + QPoint(0, int(travel)));
        QTRY_VERIFY(selectionInView());
        QQuickItem *search = find(editor, QStringLiteral("userListEditorSearch"));
        click(s.window(), search);
        QTRY_VERIFY(search->hasActiveFocus());
        typeText(s.window(), QStringLiteral("Night"));
        QQuickItem *panel = find(editor, QStringLiteral("userListEditorResults"));
        QTRY_VERIFY(panel->isVisible());
        QTRY_VERIFY(!findShown(panel, QStringLiteral("userListEditorPostCard")).isEmpty());
        QTest::qWait(400); // the posters and the blur
        QQuickTest::qWaitForPolish(s.window());
        const QImage shot = s.window()->grabWindow();
        const qreal dpr = shot.devicePixelRatio();
        Screenshots::save(shot, QStringLiteral("user_list_editor_panel_%1x%2").arg(size.width()).arg(size.height()));

        // The outline's blue, half strength over the dark card, in the pixel that holds the point.
        const auto outlineAt = [&](QPointF scenePoint) {
            const QPoint at(int(std::floor(scenePoint.x() * dpr)), int(std::floor(scenePoint.y() * dpr)));
            if (!shot.rect().contains(at))
                return false;
            const QColor c = shot.pixelColor(at);
            return c.blue() - c.red() > 40 && c.green() - c.red() > 25;
        };
        const QRectF box(panel->mapToScene(QPointF()), panel->size());
        const qreal r = panel->property("radius").toReal();
        QStringList stray;
        // Each corner square of the panel, outside its rounding (a pixel's rim of antialiasing aside).
        const QList<QPointF> centres = {box.topLeft() + QPointF(r, r), box.topRight() + QPointF(-r, r),
                                        box.bottomLeft() + QPointF(r, -r), box.bottomRight() + QPointF(-r, -r)};
        for (const QPointF &centre : centres) {
            for (int dy = -int(r); dy < int(r); ++dy) {
                for (int dx = -int(r); dx < int(r); ++dx) {
                    // Pixel centres, the window's pixels being whole scene units here.
                    const QPointF p = QPointF(std::floor(centre.x()) + dx + 0.5, std::floor(centre.y()) + dy + 0.5);
                    if (!box.contains(p) || std::hypot(p.x() - centre.x(), p.y() - centre.y()) <= r + 1)
                        continue;
                    const bool corner = (p.x() < box.left() + r || p.x() > box.right() - r)
                                        && (p.y() < box.top() + r || p.y() > box.bottom() - r);
                    if (corner && outlineAt(p))
                        stray << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
                }
            }
        }
        QVERIFY2(stray.isEmpty(), qPrintable(stray.mid(0, 12).join(QLatin1Char(' '))));

        // Below the panel the outline is still drawn: the check above sees it where it is.
        const QRectF area(selection->mapToScene(QPointF()), selection->size());
        QVERIFY(area.bottom() > box.bottom() + 4);
        bool seen = false;
        for (qreal y = area.bottom() - 3; y < area.bottom() + 0.5; y += 0.5)
            for (qreal x = area.center().x() - 20; x < area.center().x() + 20; x += 1)
                seen = seen || outlineAt(QPointF(x, y));
        QVERIFY2(seen, "no outline under the selection's bottom edge");
    }

    // A double click on an answer of the delete question: the first click answers, and the
    // second, arriving after the dialog has gone, does not reach the card button that lay under
    // the answer.
    void aDoubleClickOnAnAnswerStaysWithTheDialog_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("cardsLeft");
        QTest::newRow("delete") << "shelfDeleteConfirm" << 2;
        QTest::newRow("keep") << "shelfDeleteCancel" << 3;
    }
    void aDoubleClickOnAnAnswerStaysWithTheDialog()
    {
        QFETCH(QString, answer);
        QFETCH(int, cardsLeft);
        ListsScene s(QSize(1280, 720));
        s.shell->go(QStringLiteral("/user-lists"));
        QTRY_COMPARE(s.cards().size(), 3);
        QQuickItem *empty = s.card(QStringLiteral("خالی"));
        QVERIFY(empty);
        QTest::qWait(400); // the grid settles
        click(s.window(), find(empty, QStringLiteral("userListCardDelete")));
        QQuickItem *overlay = s.window()->contentItem();
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = s.shown(overlay, answer.toLatin1().constData())));
        QTest::qWait(300); // the dialog's opening
        const QPoint at = centreOf(button);
        // Under the answer lies a button of a card.
        QString beneath;
        for (QQuickItem *card : s.cards()) {
            for (const char *name : {"userListCardView", "userListCardEdit", "userListCardDelete"}) {
                QQuickItem *control = find(card, QString::fromLatin1(name));
                if (QRectF(control->mapToScene(QPointF()), control->size()).contains(at))
                    beneath = QString::fromLatin1(name);
            }
        }
        QVERIFY2(!beneath.isEmpty(), "no card button under the answer at this size");
        QTest::mouseMove(s.window(), at);
        QTest::mouseDClick(s.window(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_COMPARE(s.cards().size(), cardsLeft);
        QTest::qWait(600);
        const auto pageOpened = [&] { return s.page("userListEditorScreen") || s.page("userListPostsScreen"); };
        QVERIFY2(!pageOpened(), qPrintable(beneath));
        QVERIFY2(!s.shown(overlay, "shelfDeleteDialog"), qPrintable(beneath));
        // A click a moment later reaches the page again.
        QVERIFY(findAll(overlay, QStringLiteral("shelfDeletePressCatcher")).isEmpty());
        QTest::mouseClick(s.window(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY(pageOpened() || s.shown(overlay, "shelfDeleteDialog"));
        s.shell->settle();
    }
};

QTEST_MAIN(TestUserListsScreen)
#include "test_user_lists_screen.moc"
