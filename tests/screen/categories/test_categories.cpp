/*
 * Opens the genre page inside a ShellScene and checks its cards: palette, sizes, gaps, pictures,
 * the empty text, growth under the mouse and the tap. Page tests put genres in the store with
 * TempDb::setGenres, go to /genres-list and read the QML items by object name. The store is shared
 * by all tests, so init() empties it before each test function and data row. The helpers return
 * cards in palette order, which lets a test take a card by its genre's index.
 */
#include "screen/main/shell_scene.h"

#include "screen/categories/category_cards_helper.h"
#include "screen/taxonomy_posts/taxonomy_posts_args.h"
#include "support/persian_texts.h"

#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be named in the program, or the linker may drop it and the
// engine would not find its types.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {
// Index i gets id 100 + i and the number i + 1 in its name, so someGenres(3) has ids 100, 101, 102
// and names ending in 1, 2, 3. The tap test counts on this pairing.
QList<Genre> someGenres(int count)
{
    QList<Genre> genres;
    for (int i = 0; i < count; ++i) {
        Genre genre;
        genre.id = 100 + i;
        genre.name = QStringLiteral("ژانر %1").arg(i + 1);
        genres.append(genre);
    }
    return genres;
}

QList<QQuickItem *> cards(ShellScene &scene)
{
    QList<QQuickItem *> list = findShown(scene.item("categoriesGrid"), QStringLiteral("categoryCard"));
    // The sort makes the result independent of the order in which the items are found. It needs
    // paletteIndex to run on past 7: if it started again at 0, the ninth card would tie with the
    // first and list.at(8) would be another card.
    std::sort(list.begin(), list.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->property("paletteIndex").toInt() < b->property("paletteIndex").toInt();
    });
    return list;
}

// The gradient is read through its QObject properties, and its stops through a QQmlListReference,
// so no private Qt type is needed. The card must have a gradient with at least one stop.
QColor gradientStart(QQuickItem *card)
{
    QObject *gradient = find(card, "categoryGradient")->property("gradient").value<QObject *>();
    const QQmlListReference stops(gradient, "stops");
    return stops.at(0)->property("color").value<QColor>();
}
// The clipping ancestor that cuts into the item as drawn (its scale included), if any.
QQuickItem *clippedBy(QQuickItem *item)
{
    // Mapping to the scene applies the item's scale: a card of 280 by 88 at scale 1.04 gives a
    // rectangle of 291.2 by 91.52.
    const QRectF drawn = item->mapRectToScene(item->boundingRect());
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        // An ancestor that does not clip cannot cut anything off, so it is passed over. Edges that
        // just touch count as contained. The nearest ancestor that cuts is returned.
        if (up->clip() && !up->mapRectToScene(up->boundingRect()).contains(drawn))
            return up;
    }
    return nullptr;
}
} // namespace

class TestCategories : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }
    void init() { TempDb::setGenres({}); }

    void paletteRepeatsEveryEight_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<uint>("start");
        QTest::addColumn<uint>("end");
        QTest::addColumn<uint>("glow");
        QTest::newRow("0") << 0 << 0xFF1A0800u << 0xFF3C1800u << 0xFFFF4400u;
        QTest::newRow("3") << 3 << 0xFF030A08u << 0xFF091A14u << 0xFF00CC88u;
        QTest::newRow("7") << 7 << 0xFF150008u << 0xFF2A0018u << 0xFFFF3388u;
        // The palette has eight rows, so index 8 must give the colours of row 0, and 13 those of
        // row 5 (13 - 8).
        QTest::newRow("8: row 0 again") << 8 << 0xFF1A0800u << 0xFF3C1800u << 0xFFFF4400u;
        QTest::newRow("13: row 5") << 13 << 0xFF020510u << 0xFF071028u << 0xFF4488FFu;
    }
    void paletteRepeatsEveryEight()
    {
        QFETCH(int, index);
        QFETCH(uint, start);
        QFETCH(uint, end);
        QFETCH(uint, glow);
        const CategoryCards::Colours colours = CategoryCards::palette(index);
        QCOMPARE(colours.start, start);
        QCOMPARE(colours.end, end);
        QCOMPARE(colours.glow, glow);
    }

    void nineGenresInCardsOfAtMost280()
    {
        // Nine is one more than the palette has rows, so the page has to show the wrap as well.
        TempDb::setGenres(someGenres(9));
        ShellScene scene;
        scene.go(QStringLiteral("/genres-list"));
        // The page may need some turns of the event loop to appear, so this check retries. The
        // ones after it read the page at once.
        QTRY_VERIFY(scene.item("categoriesScreen"));
        QVERIFY(find(scene.item("categoriesScreen"), "categoriesHeading")->isVisible());
        QCOMPARE(find(scene.item("categoriesScreen"), "categoriesHeading")->property("text").toString(),
                 shownText(QStringLiteral("دستهبندیها")));
        QVERIFY(!find(scene.item("categoriesScreen"), "categoriesEmpty")->isVisible());
        const QList<QQuickItem *> list = cards(scene);
        QCOMPARE(list.size(), 9);
        // The ninth card takes the first row of the palette again; without an image the
        // gradient shows and the black layer does not.
        QCOMPARE(gradientStart(list.at(8)).rgba(), CategoryCards::palette(0).start);
        QCOMPARE(gradientStart(list.at(1)).rgba(), CategoryCards::palette(1).start);
        for (QQuickItem *card : list) {
            QVERIFY(find(card, "categoryGradient")->isVisible());
            QVERIFY(!find(card, "categoryShade")->isVisible());
            // The width may shrink to fit the columns but has a ceiling, while the height is
            // fixed.
            QVERIFY(card->width() <= 280);
            QCOMPARE(card->height(), 88.0);
        }
        QCOMPARE(find(list.at(0), "categoryName")->property("text").toString(), QStringLiteral("ژانر 1"));
        // Right to left, 10 px apart, the rows 10 px apart.
        const QRectF first = list.at(0)->mapRectToScene(list.at(0)->boundingRect());
        // The first card is the rightmost, so the gap runs from the right edge of the second to
        // the left edge of the first.
        const QRectF second = list.at(1)->mapRectToScene(list.at(1)->boundingRect());
        QCOMPARE(first.left() - second.right(), 10.0);
        QQuickItem *page = scene.item("categoriesScreen");
        // The grid keeps a margin of 24 px from the page's right edge.
        QCOMPARE(page->mapRectToScene(page->boundingRect()).right() - first.right(), 24.0);
        QQuickItem *below = nullptr;
        // The number of columns depends on the width, so the card below is found by its equal
        // right edge and not by an index. The list is in order, so the first match is in the
        // second row. If all nine cards fitted in one row, below would stay null.
        for (QQuickItem *card : list)
            if (qFuzzyCompare(card->mapRectToScene(card->boundingRect()).right(), first.right())
                && card != list.at(0)) {
                below = card;
                break;
            }
        QVERIFY(below);
        QCOMPARE(below->mapRectToScene(below->boundingRect()).top() - first.bottom(), 10.0);
    }

    void aCardWithAnImageIsDarkened()
    {
        QList<Genre> genres = someGenres(2);
        // Nothing in this test serves this address, so the black layer must follow from the card
        // having an address, not from a loaded picture.
        genres[0].backgroundUrl = QStringLiteral("http://127.0.0.1:9/genre.jpg");
        genres[1].backgroundUrl = QStringLiteral("file:///etc/passwd");
        TempDb::setGenres(genres);
        ShellScene scene;
        scene.go(QStringLiteral("/genres-list"));
        const QList<QQuickItem *> list = cards(scene);
        QCOMPARE(list.size(), 2);
        QVERIFY(find(list.at(0), "categoryShade")->isVisible());
        QVERIFY(!find(list.at(0), "categoryGradient")->isVisible());
        // Only http and https reach the card: the other one is drawn as if it had none.
        QVERIFY(!find(list.at(1), "categoryShade")->isVisible());
        QVERIFY(find(list.at(1), "categoryGradient")->isVisible());
        // The empty source shows that the file address was not handed to the image item.
        QCOMPARE(find(list.at(1), "categoryImage")->property("source").toUrl(), QUrl());
    }

    void noGenresShowOnlyTheText()
    {
        // No genres are set here: init() has just emptied the store.
        ShellScene scene;
        scene.go(QStringLiteral("/genres-list"));
        QQuickItem *page = scene.item("categoriesScreen");
        QTRY_VERIFY(page);
        QQuickItem *empty = find(page, "categoriesEmpty");
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->property("text").toString(), shownText(QStringLiteral("دستهبندیای یافت نشد")));
        QVERIFY(!find(page, "categoriesGrid")->isVisible());
        // The genres arriving later fill the page.
        TempDb::setGenres(someGenres(3));
        // The page is already open, so the change has to reach it through the event loop. The
        // retry waits for that, and the empty text is checked only afterwards.
        QTRY_COMPARE(cards(scene).size(), 3);
        QVERIFY(!empty->isVisible());
    }

    // A grown card draws whole, its border on four sides, also in the column at the edge.
    void aGrownCardIsNotClipped_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280 x 720") << QSize(1280, 720);
        // With one column each card touches both margins, so growth to the left and to the right
        // is tested on the same card.
        QTest::newRow("narrow, one column") << QSize(400, 720);
    }
    void aGrownCardIsNotClipped()
    {
        QFETCH(QSize, window);
        TempDb::setGenres(someGenres(12));
        ShellScene scene(window);
        scene.go(QStringLiteral("/genres-list"));
        QQuickItem *page = scene.item("categoriesScreen");
        QList<QQuickItem *> edgeCards;
        const QList<QQuickItem *> list = cards(scene);
        const QRectF shown(QPointF(0, 0), QSizeF(window));
        for (QQuickItem *card : list) {
            const QRectF rect = card->mapRectToScene(card->boundingRect());
            // Cards partly outside the window are left out: the scrolling area may rightly cut
            // them, and the mouse may not reach their centre.
            if (!shown.contains(rect))
                continue;
            // An edge card lies 24 px from the page's right or left side. The tolerance of 0.01
            // absorbs rounding in the mapping.
            if (qAbs(page->mapRectToScene(page->boundingRect()).right() - 24 - rect.right()) < 0.01
                || qAbs(page->mapRectToScene(page->boundingRect()).left() + 24 - rect.left()) < 0.01)
                edgeCards.append(card);
        }
        // Without this the loop below could run over an empty list and pass with nothing tested.
        QVERIFY(edgeCards.size() >= 2);
        for (QQuickItem *card : edgeCards) {
            QTest::mouseMove(&scene.view, centreOf(card));
            // The growth is animated, so the clipping is measured only once the full scale is
            // reached.
            QTRY_COMPARE(card->scale(), 1.04);
            QQuickItem *clip = clippedBy(card);
            // The condition in the message keeps a null clip from being dereferenced when nothing
            // cuts the card.
            QVERIFY2(!clip, clip ? qPrintable(clip->objectName() + QStringLiteral(" clips the card")) : "");
        }
    }

    void hoverGrowsTheCardAndTapOpensTheGenre()
    {
        TempDb::setGenres(someGenres(3));
        ShellScene scene;
        scene.go(QStringLiteral("/genres-list"));
        QQuickItem *card = cards(scene).at(1);
        QQuickItem *border = find(card, "categoryBorder");
        QCOMPARE(card->scale(), 1.0);
        // The border is a grouped property, so its colour is reached through an object of its own.
        // Before the hover it is fully transparent.
        QCOMPARE(border->property("border").value<QObject *>()->property("color").value<QColor>().alphaF(), 0.0);
        QTest::mouseMove(&scene.view, centreOf(card));
        QTRY_COMPARE(card->scale(), 1.04);
        // QColor stores alpha as an integer, so 0.9 may come back slightly rounded and is compared
        // with a tolerance.
        QTRY_VERIFY(
            qAbs(border->property("border").value<QObject *>()->property("color").value<QColor>().alphaF() - 0.9)
            < 0.01);
        click(&scene.view, card);
        QTRY_COMPARE(scene.router().shellLocation(), QStringLiteral("/taxonomy-posts"));
        const TaxonomyPostsArgs args = scene.router().shell()->top()->args().value<TaxonomyPostsArgs>();
        // The second card stands for index 1, hence id 101 and the name with number 2. Comparing
        // the whole struct also catches a field that was filled but should have kept its default.
        TaxonomyPostsArgs expected;
        expected.taxonomy = QStringLiteral("genres");
        expected.id = 101;
        expected.title = QStringLiteral("ژانر 2");
        QCOMPARE(args, expected);
        // Pushed: back returns to the genres.
        QCOMPARE(scene.router().shell()->depth(), 2);
    }
};

// QTEST_MAIN creates an application object with GUI support, which the window and the mouse events
// need.
QTEST_MAIN(TestCategories)
#include "test_categories.moc"
