/*
 * Drives the application's shell and a gallery of its widgets in real windows, saves screenshots,
 * and checks chosen pixels, item geometry and router locations. One fake image service, filled
 * once with generated pictures, supplies the avatar, posters and background. A test first sets up
 * the session or the genres it needs, then builds its window, waits for items and images, moves
 * the pointer if needed, and only then grabs. The grabbed image is both saved and returned, so
 * pixel checks read the same picture that a person can open. Those checks use scene coordinates as
 * image coordinates, which holds only while one scene unit is one image pixel.
 */
#include "shell_scene.h"

#include "core/widgets/dialogs.h"
#include "core/widgets/snackbar_service.h"
#include "data/remote/model/user/play_status.h"
#include "screen/taxonomy_posts/bloc/taxonomy_posts_bloc.h"
#include "support/screenshots.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSet>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin registers its types only when something refers to it; this import
// is that reference.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {
using Screenshots::colourName;
using Screenshots::near;
using Screenshots::posterPng;

// The list is taken by value so that the coroutine's frame owns it and no caller's list has to
// outlive the task. It answers with success even for an empty list.
QCoro::Task<DataState<QList<Post>>> answer(QList<Post> posts) { co_return DataSuccess<QList<Post>>(std::move(posts)); }

// The drawn rectangle of an item, its scale included, in window pixels.
QRect drawn(QQuickItem *item) { return item->mapRectToScene(item->boundingRect()).toAlignedRect(); }

// Waits, grabs, saves and returns the image. Event processing goes on during the wait, so hover
// states, popups and animations can still change before the picture is taken. A caller must
// therefore bring the scene to a lasting state first.
QImage grab(QQuickWindow &window, const QString &name)
{
    QTest::qWait(400); // let fades and image loads settle before the grab
    QImage image = window.grabWindow();
    Screenshots::save(image, name);
    return image;
}

// A part of a screenshot at twice its size, to look at the details.
void zoom(const QImage &shot, QRect part, const QString &name)
{
    // Nearest-neighbour scaling turns each source pixel into a plain 2 x 2 block, so a one pixel
    // border stays sharp instead of being blended. A 640 x 60 part becomes 1280 x 120. A part that
    // reaches past the shot is padded by copy() rather than rejected.
    Screenshots::save(shot.copy(part).scaled(part.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation), name);
}
} // namespace

// Qt Test runs the private slots as tests, apart from initTestCase, init and the _data slot, which
// it calls itself. The image service is empty until initTestCase has run, and then stays alive for
// all the tests.
class TestShellLook : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> m_images;

private Q_SLOTS:
    // Runs once, before the first test. The paths registered here are the ones that the posts
    // below combine with the service's origin, so a renamed path must change in both places.
    void initTestCase()
    {
        prepareViews();
        m_images = Screenshots::imageService();
        m_images->on(
            "GET", "/img/avatar-me.jpg",
            FakeAnswer::bytes(200, posterPng(QColor("#f59e0b"), QColor("#7c2d12"), QSize(96, 96)), "image/png"));
        m_images->on("GET", "/img/poster-1.png",
                     FakeAnswer::bytes(200, posterPng(QColor("#1e3a8a"), QColor("#0f766e")), "image/png"));
        m_images->on("GET", "/img/poster-2.png",
                     FakeAnswer::bytes(200, posterPng(QColor("#7f1d1d"), QColor("#f97316")), "image/png"));
        m_images->on("GET", "/img/poster-3.png",
                     FakeAnswer::bytes(200, posterPng(QColor("#4c1d95"), QColor("#db2777")), "image/png"));
        m_images->on(
            "GET", "/img/bg-202.png",
            FakeAnswer::bytes(200, posterPng(QColor("#064e3b"), QColor("#65a30d"), QSize(560, 320)), "image/png"));
    }
    // Runs before each test, and again before each data row, so a user signed in by one run does
    // not carry over into the next.
    void init() { resetSession(); }

    void signedOut()
    {
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        const QImage shot = grab(scene.view, QStringLiteral("shell_signed_out"));
        zoom(shot, QRect(0, 0, 640, 60), QStringLiteral("zoom_header_left_signed_out"));
        zoom(shot, QRect(640, 0, 640, 60), QStringLiteral("zoom_header_right"));
        // The sidebar's fill at the right edge, the header and page on the shell background,
        // the header's bottom line.
        QVERIFY2(near(shot.pixel(1276, 300), 0xFF0C0C14), qPrintable(colourName(shot.pixel(1276, 300))));
        // Colours are written as 0xAARRGGBB. The header at y 8 and the page at y 400 are expected
        // to have the same fill, and only the line at y 53 between them differs. On a mismatch the
        // message gives the colour that was found.
        QVERIFY2(near(shot.pixel(700, 8), 0xFF0B0B0D), qPrintable(colourName(shot.pixel(700, 8))));
        QVERIFY2(near(shot.pixel(700, 53), 0xFF181820), qPrintable(colourName(shot.pixel(700, 53))));
        QVERIFY2(near(shot.pixel(700, 400), 0xFF0B0B0D), qPrintable(colourName(shot.pixel(700, 400))));
        QVERIFY2(near(shot.pixel(1200, 300), 0xFF1B1B22, 6), qPrintable(colourName(shot.pixel(1200, 300))));
    }

    void signedIn()
    {
        signInSampleUser(m_images->origin());
        ShellScene scene;
        QTRY_VERIFY(scene.item("headerProfileButton"));
        // An Image reports status 1 when it is ready. Without this wait the screenshot could show
        // the header before the avatar has arrived.
        QTRY_COMPARE(find(scene.item("headerProfileButton"), "avatarImage")->property("status").toInt(), 1);
        const QImage shot = grab(scene.view, QStringLiteral("shell_signed_in"));
        zoom(shot, QRect(0, 0, 640, 60), QStringLiteral("zoom_header_left_signed_in"));

        // The pointer from the avatar onto an entry, resting there.
        const QPoint avatar = centreOf(scene.item("headerProfileButton"));
        // The pointer is first put in the middle of the page, so that the next move really enters
        // the avatar from outside, wherever an earlier test left it.
        QTest::mouseMove(&scene.view, QPoint(640, 400));
        QTest::mouseMove(&scene.view, avatar);
        QTRY_VERIFY(findShown(scene.view.contentItem(), "subscriptionCard").size() == 1);
        QQuickItem *entry = nullptr;
        // The entries share one object name, so the wanted one is found by its label. If the label
        // is missing, entry stays null and the check below stops the test before it is used.
        for (QQuickItem *candidate : findShown(scene.view.contentItem(), QStringLiteral("profileMenuItem")))
            if (candidate->property("label").toString() == QStringLiteral("مشاهده های اخیر"))
                entry = candidate;
        QVERIFY(entry);
        // Walks straight down from the avatar in steps of 4 px, as a hand would, instead of
        // jumping. From y 27 to y 107 that makes 21 moves. The menu has to stay open along the
        // whole way, including any gap between the avatar and the panel.
        for (int y = avatar.y(); y <= centreOf(entry).y(); y += 4) {
            QTest::mouseMove(&scene.view, QPoint(avatar.x(), y));
            QTest::qWait(4);
        }
        // The walk kept the avatar's x and may have stopped up to 3 px short, so this last move
        // goes to the entry's real centre.
        QTest::mouseMove(&scene.view, centreOf(entry));
        QTRY_VERIFY(entry->property("pointerOver").toBool());
        const QImage menu = grab(scene.view, QStringLiteral("shell_profile_menu"));
        // Checked again after the grab, whose wait gives a menu that wrongly closes the time to do
        // so.
        QVERIFY(findShown(scene.view.contentItem(), "subscriptionCard").size() == 1);
        zoom(menu, QRect(0, 0, 320, 500), QStringLiteral("zoom_profile_menu"));
        // The panel's own fill inside its border, under the menu.
        QQuickItem *card = findShown(scene.view.contentItem(), "subscriptionCard").value(0);
        // Takes a point 6 px from the card's left side and 4 px above its bottom, then maps it to
        // the scene, because the screenshot is addressed in window coordinates. For a card 100 px
        // high the local point is (6, 96).
        const QPoint inCard = card->mapToScene(QPointF(6, card->height() - 4)).toPoint();
        QVERIFY2(near(menu.pixel(inCard), 0xFF1C241F, 4), qPrintable(colourName(menu.pixel(inCard))));
    }

    // Every header control whole, apart from the others, and a click at its centre opens its
    // own page; together they still reach every page the roomy header reaches.
    void headerHoldsAtAnyWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("signedIn");
        // Five widths, each signed out and signed in, give ten rows with names such as "640 signed
        // in". Each row runs as a test of its own with a new window.
        for (int width : {1280, 800, 640, 560, 500}) {
            QTest::addRow("%d signed out", width) << width << false;
            QTest::addRow("%d signed in", width) << width << true;
        }
    }
    void headerHoldsAtAnyWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, signedIn);
        if (signedIn)
            signInSampleUser(m_images->origin());
        ShellScene scene(QSize(width, 720));
        QTRY_VERIFY(scene.shell());
        if (signedIn)
            QTRY_VERIFY(scene.item("headerProfileButton"));
        // Layouts place their children in the polish step, so sizes and positions are measured
        // only after it.
        QQuickTest::qWaitForPolish(&scene.view);

        // Each control with the location its click must reach.
        QList<QPair<QQuickItem *, QString>> controls;
        QQuickItem *header = scene.header();
        controls.append({scene.item("headerTitle"), QStringLiteral("/main")});
        // Only the navigation buttons shown at this width are taken, and each one tells its own
        // target. The list can thus shrink in a narrow window without a change here; the
        // comparison at the end decides whether too much was lost.
        for (QQuickItem *link : findShown(header, QStringLiteral("headerNavButton")))
            controls.append({link, link->property("route").toString()});
        controls.append({scene.item("headerSearch"), QStringLiteral("/search")});
        controls.append({scene.item("headerNotices"), QStringLiteral("/notifications")});
        if (signedIn) {
            controls.append({scene.item("subscribeButton"), QStringLiteral("/subscription")});
            controls.append({scene.item("headerProfileButton"), QStringLiteral("/profile")});
        } else {
            controls.append({scene.item("authButton"), QStringLiteral("/auth")});
        }

        // Rectangles from drawn() are rounded outwards to whole pixels. An item from x 10.2 to
        // 20.7 covers pixels 10 to 20, and right() gives 20, the last pixel inside.
        const QRect bar = drawn(header);
        QSet<QString> reached;
        for (qsizetype i = 0; i < controls.size(); ++i) {
            QQuickItem *control = controls[i].first;
            // A control that was not found is stored as null, so this check must come before the
            // geometry is read.
            QVERIFY(control && control->isVisible());
            const QRect rect = drawn(control);
            QVERIFY2(bar.contains(rect), qPrintable(QStringLiteral("%1 outside the bar").arg(controls[i].second)));
            // Whole: as wide as its own content asks.
            QVERIFY2(control->width() >= control->implicitWidth() - 0.5, qPrintable(controls[i].second));
            // Comparing only with earlier controls covers each pair once. Because of the outward
            // rounding, two controls that share a single fractional pixel column already count as
            // overlapping.
            for (qsizetype j = 0; j < i; ++j)
                QVERIFY2(!rect.intersects(drawn(controls[j].first)),
                         qPrintable(QStringLiteral("%1 over %2").arg(controls[i].second, controls[j].second)));
        }
        if (width == 640 || width == 500)
            grab(scene.view, QStringLiteral("header_%1_%2").arg(width).arg(signedIn ? "signed_in" : "signed_out"));

        for (const auto &[control, wanted] : std::as_const(controls)) {
            // Each click starts from a page that is no control's target. Otherwise a click that
            // did nothing would pass whenever the wanted page was already open.
            scene.go(QStringLiteral("/download-manager"));
            QTest::mouseClick(&scene.view, Qt::LeftButton, Qt::NoModifier, centreOf(control));
            // The sign-in page stands outside the shell.
            const bool outside = wanted == QStringLiteral("/auth");
            // Pages inside the shell are compared through the shell's location, and the sign-in
            // page through the router's overall location. The check retries because the click may
            // take effect later.
            QTRY_COMPARE(outside ? scene.router().location() : scene.router().shellLocation(), wanted);
            reached.insert(wanted);
            if (outside)
                scene.go(QStringLiteral("/main"));
        }
        // The sets are compared for equality, so a missing page fails and so does an unexpected
        // one. The genres page is not among the controls listed by hand above; it can only be
        // reached through a navigation button that is still shown.
        QSet<QString> every{QStringLiteral("/main"), QStringLiteral("/search"), QStringLiteral("/genres-list"),
                            QStringLiteral("/notifications")};
        every.unite(signedIn ? QSet<QString>{QStringLiteral("/subscription"), QStringLiteral("/profile")}
                             : QSet<QString>{QStringLiteral("/auth")});
        QCOMPARE(reached, every);
    }

    void sidebarOpen()
    {
        signInSampleUser(m_images->origin());
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        scene.go(QStringLiteral("/ticket-details"), 5);
        // Starts outside the sidebar and then moves to its right-hand area, so the sidebar sees
        // the pointer enter.
        QTest::mouseMove(&scene.view, QPoint(300, 300));
        QTest::mouseMove(&scene.view, QPoint(1260, 300));
        // The value 1.0 is the end of the opening animation. A grab before it would catch the
        // sidebar partly open, and the screenshot would differ from run to run.
        QTRY_COMPARE(scene.shell()->property("_controller").toReal(), 1.0);
        const QImage shot = grab(scene.view, QStringLiteral("shell_sidebar_open"));
        zoom(shot, QRect(1000, 0, 280, 360), QStringLiteral("zoom_sidebar_open"));
    }

    // Signed in at 1280 x 720 the items outgrow their area: the scroll indicator shows.
    void sidebarScrollsAt720()
    {
        signInSampleUser(m_images->origin());
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        // Checked before the pointer goes near the sidebar, so the indicator has to show in the
        // closed state too.
        QVERIFY(scene.item("sidebarScrollIndicator")->isVisible());
        QImage shot = grab(scene.view, QStringLiteral("shell_sidebar_720_indicator"));
        zoom(shot, QRect(1160, 0, 120, 720), QStringLiteral("zoom_sidebar_720_indicator"));
        QTest::mouseMove(&scene.view, QPoint(300, 300));
        QTest::mouseMove(&scene.view, QPoint(1260, 300));
        QTRY_COMPARE(scene.shell()->property("_controller").toReal(), 1.0);
        // The logo's centre is looked up only once the sidebar is fully open, so the wheel event
        // lands where the logo is then.
        wheel(&scene.view, centreOf(scene.item("sidebarLogo")), -3);
        shot = grab(scene.view, QStringLiteral("shell_sidebar_720_scrolled_open"));
        zoom(shot, QRect(1000, 0, 280, 720), QStringLiteral("zoom_sidebar_720_scrolled_open"));
    }

    void titlePageWithoutHeader()
    {
        ShellScene scene;
        QTRY_VERIFY(scene.shell());
        Post post;
        post.id = 1;
        post.faTitle = QStringLiteral("باغ خاموش");
        // The post travels with the navigation as its extra value, so the page has a title to show
        // at once. Only the id and the Persian title are set; the other fields keep their
        // defaults.
        scene.go(QStringLiteral("/post-details"), QVariant::fromValue(post));
        QTRY_VERIFY(!scene.header()->isVisible());
        grab(scene.view, QStringLiteral("shell_post_details"));
    }

    // A genre's grid at 1280 x 720: seven columns of cards narrower than 162 px, each whole,
    // the first column's right border inside the page.
    void taxonomyGrid()
    {
        // The ids match the genresId values of the posts below, and genre 2 is also the one whose
        // page is opened.
        TempDb::setGenres(
            {Genre{1, QStringLiteral("اکشن")}, Genre{2, QStringLiteral("درام")}, Genre{6, QStringLiteral("معمایی")}});
        QList<Post> posts;
        // The remainders mix the cases across the grid: every third title is short, every fourth
        // rating is empty, every second post is dubbed, and three posters alternate. For i = 3
        // this gives the short title, no rating, no dubbing and poster-1; for i = 4 the long
        // title, "7.4", dubbed and poster-2.
        for (int i = 0; i < 20; ++i) {
            Post p;
            p.id = 100 + i;
            p.faTitle = i % 3 == 0 ? QStringLiteral("پنجره نهم")
                                   : QStringLiteral("باغ خاموش و سایه‌های شهر");
            p.imdbRate = i % 4 == 3 ? QString() : QStringLiteral("7.%1").arg(i % 10);
            p.hasDubbed = i % 2 == 0;
            p.genresId = {6, 1, 2};
            p.thumbnail = m_images->origin() + QStringLiteral("/img/poster-%1.png").arg(1 + i % 3);
            posts.append(p);
        }
        // The factory is replaced before the page exists, so the page gets a bloc fed from this
        // list. The lambdas hold the list by reference and run later, which is why posts is
        // declared before the scene and so outlives it.
        ShellScene scene([&posts](Locator &registry) {
            registry.makeTaxonomyPostsBloc = [&posts](const TaxonomyPostsArgs &args) {
                TaxonomyPostsCalls fetch;
                fetch.getPostWithTaxonomy = [&posts](QString, qint64, qint64, QString, QString, qint64, int page) {
                    // Only page 1 has posts. Later pages are empty, so loading more while the grid
                    // fills leaves the count at exactly 20.
                    return answer(page == 1 ? posts : QList<Post>());
                };
                return std::make_unique<TaxonomyPostsBloc>(fetch, args);
            };
        });
        scene.router().open(QStringLiteral("/taxonomy-posts"),
                            QVariantMap{{QStringLiteral("taxonomy"), QStringLiteral("genres")},
                                        {QStringLiteral("id"), 2},
                                        {QStringLiteral("title"), QStringLiteral("درام")}});
        scene.settle();
        // The grid may not exist yet while the page is being built, so its presence is tested
        // first on each retry, and its count only after that.
        QTRY_VERIFY(scene.item("taxonomyGrid") && scene.item("taxonomyGrid")->property("postCount").toInt() == 20);
        QList<QQuickItem *> cards = findShown(scene.item("taxonomyGrid"), QStringLiteral("postWidget"));
        QTRY_VERIFY(find(cards.first(), "posterImage")->property("status").toInt() == 1);
        const QImage shot = grab(scene.view, QStringLiteral("taxonomy_grid_1280"));
        // Finds the column furthest to the right by drawn position, not by index, so the choice
        // does not depend on the layout direction or the number of columns. Cards with equal edges
        // leave the earlier one chosen.
        QQuickItem *right = cards.first();
        for (QQuickItem *card : cards)
            if (drawn(card).right() > drawn(right).right())
                right = card;
        const QRect poster = drawn(find(right, "poster"));
        zoom(shot, QRect(poster.right() - 120, poster.top() - 10, 140, 120),
             QStringLiteral("zoom_taxonomy_right_column"));
        QQuickItem *page = scene.item("taxonomyPostsScreen");
        // The poster must end at least 24 px before the page's last pixel: with the page ending at
        // 1199, the poster may end at 1175 at most.
        QVERIFY(poster.right() <= drawn(page).right() - 24);
        // The frame's border (white at 9 % over the page) is drawn at the poster's right edge.
        const int y = poster.center().y();
        // Compares the poster's last pixel column with one 3 px further out, halfway down the
        // poster. If the border were cut off there, both would show the page's fill and the strict
        // comparison would fail.
        QVERIFY2(qGray(shot.pixel(poster.right(), y)) > qGray(shot.pixel(poster.right() + 3, y)),
                 qPrintable(colourName(shot.pixel(poster.right(), y))));
    }

    // The categories with the pointer on a card of the edge column: it grows, and its blue
    // border shows on all four sides.
    void categoriesHoveredAtTheEdge()
    {
        QList<Genre> genres;
        for (int i = 0; i < 12; ++i)
            genres.append(Genre{100 + i, QStringLiteral("ژانر %1").arg(i + 1)});
        TempDb::setGenres(genres);
        ShellScene scene;
        scene.go(QStringLiteral("/genres-list"));
        QList<QQuickItem *> cards = findShown(scene.item("categoriesGrid"), QStringLiteral("categoryCard"));
        // The edge card is chosen before the pointer touches any card, since a hovered card is
        // scaled and its right edge moves.
        QQuickItem *edge = cards.first();
        for (QQuickItem *card : cards)
            if (drawn(card).right() > drawn(edge).right())
                edge = card;
        QTest::mouseMove(&scene.view, QPoint(5, 700));
        QTest::mouseMove(&scene.view, centreOf(edge));
        // Waits for the growth to finish, as the rectangle read below includes the scale: a card
        // 200 px wide is measured as 208.
        QTRY_COMPARE(edge->scale(), 1.04);
        const QImage shot = grab(scene.view, QStringLiteral("categories_hovered_edge"));
        const QRect card = drawn(edge);
        zoom(shot, card.adjusted(-12, -12, 12, 12), QStringLiteral("zoom_categories_hovered_edge"));
        // Accepts shades of blue rather than one exact colour, since blending at the edge changes
        // it. A pixel of (37, 99, 235) passes; white fails because its red is as high as its blue,
        // and (10, 10, 100) fails because it is too dark.
        const auto blue = [&shot](int x, int y) {
            const QRgb p = shot.pixel(x, y);
            return qBlue(p) > qRed(p) + 60 && qBlue(p) > 150;
        };
        const QPoint c = card.center();
        // Samples one pixel inside the rectangle, because outward rounding can leave the outermost
        // pixel only partly covered. The middle of each side is used, away from the corners.
        QVERIFY2(blue(card.right() - 1, c.y()), qPrintable(colourName(shot.pixel(card.right() - 1, c.y()))));
        QVERIFY(blue(card.left() + 1, c.y()));
        QVERIFY(blue(c.x(), card.top() + 1));
        QVERIFY(blue(c.x(), card.bottom() - 1));
    }

    void widgetGallery()
    {
        TempDb::setGenres(
            {Genre{1, QStringLiteral("اکشن")}, Genre{2, QStringLiteral("درام")}, Genre{6, QStringLiteral("معمایی")}});
        // This test needs no shell, so it builds its own registry and puts it in force for the
        // scope. Both are declared before the view and are destroyed after it, so the widgets have
        // them for as long as they live.
        Locator registry;
        LocatorOverride scope(registry);
        registry.router().go(QStringLiteral("/main"));
        QQuickView view;
        // The engine is set up before setSource(), which starts loading the scene and its imports.
        installImageNetworkAccess(*view.engine());
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(QStringLiteral(VELMORA_WIDGET_QML_DIR "/WidgetScene.qml")));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *root = view.rootObject();
        // Builds a post wrapped in a QVariant, the form in which setProperty() hands it to a QML
        // item. The image number selects one of the posters registered in initTestCase.
        const auto post = [this](qint64 id, const char *fa, const char *rate, int image, bool dubbed) {
            Post p;
            p.id = id;
            p.title = QStringLiteral("Title %1").arg(id);
            p.faTitle = QString::fromUtf8(fa);
            p.imdbRate = QString::fromLatin1(rate);
            p.hasDubbed = dubbed;
            p.genresId = {6, 1, 2};
            p.years = {2023};
            p.summary = QStringLiteral(
                "کارآگاهی جوان پرونده‌ای را دنبال می‌کند که به پنجره نهم یک ساختمان ختم می‌شود و "
                "هر سرنخ او را به گذشته‌ی خانواده‌اش نزدیک‌تر می‌کند.");
            p.thumbnail = m_images->origin() + QStringLiteral("/img/poster-%1.png").arg(image);
            return QVariant::fromValue(p);
        };
        // The cards cover different data: a full post, one with an empty Persian title and a
        // rating of "0", and one with an empty rating.
        find(root, "plainCard")->setProperty("post", post(1, "پنجره نهم", "8.9", 1, true));
        find(root, "ownTapCard")->setProperty("post", post(2, "", "0", 2, false));
        find(root, "removableCard")->setProperty("post", post(3, "باغ خاموش", "", 3, true));
        find(root, "overlayCard")->setProperty("post", post(4, "سایه‌های شهر", "7.4", 1, true));
        PlayStatus status;
        // The helper returns a QVariant, so the post is unwrapped before it is placed in the
        // status.
        status.post = post(202, "پنجره نهم", "8.9", 2, true).value<Post>();
        status.post.bgThumbnail = m_images->origin() + QStringLiteral("/img/bg-202.png");
        status.remainingTime = QStringLiteral("۱۲ دقیقه");
        status.watchPercentage = 73.5;
        find(root, "watchingCard")->setProperty("playStatus", QVariant::fromValue(status));
        QTRY_COMPARE(find(find(root, "plainCard"), "posterImage")->property("status").toInt(), 1);
        // Hover the overlay card halfway into its fade and to its end.
        QTest::mouseMove(&view, QPoint(890, 690));
        QTest::mouseMove(&view, centreOf(find(find(root, "overlayCard"), "poster")));
        // Waits for the end of the hover fade, so the overlay is complete in the gallery picture.
        QTRY_COMPARE(find(root, "overlayCard")->property("v").toReal(), 1.0);
        // Shown just before the grab, so that the message is in the gallery picture together with
        // the cards.
        showVelmoraSnackbar(root, QStringLiteral("  اتصال به اینترنت برقرار نیست  "));
        const QImage gallery = grab(view, QStringLiteral("widgets_gallery"));
        zoom(gallery, QRect(0, 0, 740, 300), QStringLiteral("zoom_posters"));
        zoom(gallery, QRect(0, 520, 460, 170), QStringLiteral("zoom_subtitle"));

        // The entries differ in name, platform and flag. One has the flag set and one has no name
        // at all, which the dialog must also be able to lay out.
        const QVariantList devices = {
            QVariant::fromValue(Device{QStringLiteral("Chrome on Windows"), QStringLiteral("web"), false}),
            QVariant::fromValue(Device{QStringLiteral("Living room TV"), QStringLiteral("androidtv"), false}),
            QVariant::fromValue(Device{QStringLiteral("Debian GNU/Linux"), QStringLiteral("desktop"), true}),
            QVariant::fromValue(Device{QString(), QStringLiteral("android"), false})};
        // Functions declared in QML take and return QVariant when their types are not annotated,
        // so the argument is passed as one; another type would not match the signature.
        QMetaObject::invokeMethod(root, "openDevices", Q_ARG(QVariant, devices));
        QTRY_COMPARE(openPopups(&view), 1);
        grab(view, QStringLiteral("widgets_devices_alert"));
        // A click in the window's corner, outside the dialog, has to dismiss it. The count must
        // return to 0 here, or the wait for exactly one popup below would not refer to the loading
        // dialog alone.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_COMPARE(openPopups(&view), 0);

        QVariant handle;
        QMetaObject::invokeMethod(root, "openLoading", Q_RETURN_ARG(QVariant, handle));
        QTRY_COMPARE(openPopups(&view), 1);
        grab(view, QStringLiteral("widgets_loading_dialog"));
        // The loading dialog is closed through the handle returned on opening, not by a click. The
        // final count shows that this really removes it.
        QMetaObject::invokeMethod(handle.value<QObject *>(), "close");
        QTRY_COMPARE(openPopups(&view), 0);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc file is included after it, at
// the end.
QTEST_MAIN(TestShellLook)
#include "test_shell_look.moc"
