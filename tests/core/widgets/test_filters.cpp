/*
 * Checks the filter bar at two levels: the label tables and grid arithmetic as plain functions,
 * and the bar itself in a shown window driven by mouse clicks. FiltersScene loads the bar and
 * connects its four signals to a ChoiceProbe, which logs them as text, so a test sets properties
 * or clicks and then compares the whole log or the labels on screen. The genres come from TempDb,
 * which is shared between tests and emptied before each one; tests that need genres at the start
 * fill it before they build the scene.
 */
#include "core/widgets/filters.h"
#include "core/widgets/grid_columns.h"
#include "data/local/temp_db.h"
#include "support/persian_texts.h"
#include "support/quick_items.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {
QUrl testQml(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral(VELMORA_TEST_QML_DIR "/") + QLatin1String(name));
}

QList<Genre> genres(std::initializer_list<std::pair<qint64, const char *>> rows)
{
    // Rows keep their order and repeated ids are kept too, which the test of a repeated genre id
    // relies on. The names are Persian text and so are decoded as UTF-8.
    QList<Genre> list;
    for (const auto &[id, name] : rows)
        list.append(Genre{id, QString::fromUtf8(name)});
    return list;
}
} // namespace

// Writes down every choice of the bar, with the number of menus still open when it came.
class ChoiceProbe : public QObject
{
    Q_OBJECT
public:
    // Set by FiltersScene before it connects the signals, because note() counts the open popups of
    // this window.
    QQuickWindow *window = nullptr;
    // Holds the calls in order of arrival. Tests compare the whole list, so a missing, doubled or
    // reordered signal fails them.
    QStringList calls;

public Q_SLOTS:
    void genre(int value) { note(QStringLiteral("genre %1").arg(value)); }
    // An empty key is logged as "sort " with its trailing space, which is what the row for
    // choosing no order expects.
    void sort(const QString &value) { note(QStringLiteral("sort ") + value); }
    void imdb(int value) { note(QStringLiteral("imdb %1").arg(value)); }
    void type(int value) { note(QStringLiteral("type %1").arg(value)); }

private:
    void note(QString call)
    {
        // The suffix turns the order of events into text: a signal sent while a menu is still up
        // is logged as "imdb 7 (menu open)" and no longer equals the expected "imdb 7".
        if (openPopups(window) > 0)
            call += QStringLiteral(" (menu open)");
        calls.append(call);
    }
};

// One shown window with the bar and its probe. The methods look items up by name on every call, so
// they see the state of the moment rather than pointers kept from earlier.
struct FiltersScene
{
    QQuickView view;
    ChoiceProbe probe;

    FiltersScene()
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(testQml("FiltersScene.qml"));
        view.show();
        // A QVERIFY here would merely return from the constructor and let the test run on without
        // a window, so the failure ends the whole program.
        if (!QTest::qWaitForWindowExposed(&view))
            qFatal("the window did not show");
        probe.window = &view;
        QObject *filters = bar();
        // The connections go through the meta-object by signature because the bar is known here
        // just as a QObject. The parameter types have to match the signal's, or the connection
        // fails at run time and the log stays empty.
        QObject::connect(filters, SIGNAL(genreChosen(int)), &probe, SLOT(genre(int)));
        QObject::connect(filters, SIGNAL(sortChosen(QString)), &probe, SLOT(sort(QString)));
        QObject::connect(filters, SIGNAL(imdbChosen(int)), &probe, SLOT(imdb(int)));
        QObject::connect(filters, SIGNAL(typeChosen(int)), &probe, SLOT(type(int)));
    }
    QQuickItem *bar() { return find(view.rootObject(), QStringLiteral("bar")); }
    QQuickItem *field(const char *name) { return find(bar(), QString::fromLatin1(name)); }
    QObject *menu(const char *fieldName)
    {
        // The menu is sought among the field's QObject children, and its entries are reached from
        // there through its contentItem.
        return field(fieldName)->findChild<QObject *>(QStringLiteral("filterMenu"));
    }
    bool menuOpen(const char *fieldName) { return menu(fieldName)->property("visible").toBool(); }
    QQuickItem *menuList(const char *fieldName)
    {
        // This is the list inside the menu; genreMenuSizes also reads its count and contentHeight.
        return menu(fieldName)->property("contentItem").value<QQuickItem *>();
    }
    QStringList menuLabels(const char *fieldName)
    {
        QStringList labels;
        for (QQuickItem *label : findAll(menuList(fieldName), QStringLiteral("filterItemLabel")))
            labels.append(label->property("text").toString());
        return labels;
    }
    QQuickItem *menuEntry(const char *fieldName, int index)
    {
        // value() gives null for an index past the entries found so far, so a test can wait for an
        // entry to be created. Index 0 is the topmost entry.
        return findAll(menuList(fieldName), QStringLiteral("filterItem")).value(index);
    }
    QString valueLabel(const char *fieldName)
    {
        // Reads the text shown in the closed field, as opposed to the labels in its menu.
        return find(field(fieldName), "fieldValue")->property("text").toString();
    }
};

class TestFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }
    // Genres set by one test would otherwise still be there for the next, changing its labels and
    // the height of its menu.
    void init() { TempDb::setGenres({}); }

    void sortLabels_data()
    {
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QString>("label");
        QTest::newRow("date") << "date"
                              << "جدیدترین";
        QTest::newRow("modified") << "modified" << shownText("بهروزترین");
        QTest::newRow("release") << "release"
                                 << "سال انتشار";
        QTest::newRow("imdb_rate") << "imdb_rate"
                                   << "امتیاز IMDb";
        QTest::newRow("popular") << "popular" << shownText("محبوبترین");
        // The empty key, an unknown key and a known key in another case share this fallback label,
        // so the lookup is exact and case-sensitive.
        QTest::newRow("none") << "" << shownText("مرتبسازی");
        QTest::newRow("unknown key") << "title" << shownText("مرتبسازی");
        QTest::newRow("case counts") << "Date" << shownText("مرتبسازی");
    }
    void sortLabels()
    {
        QFETCH(QString, orderBy);
        QFETCH(QString, label);
        QCOMPARE(FilterTables::sortLabel(orderBy), label);
    }

    void scoreLabels_data()
    {
        QTest::addColumn<int>("imdb");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << 0 << "همه امتیازها";
        QTest::newRow("9") << 9 << "بالای ۹";
        QTest::newRow("8") << 8 << "بالای ۸";
        QTest::newRow("7") << 7 << "بالای ۷";
        QTest::newRow("6") << 6 << "بالای ۶";
        QTest::newRow("5") << 5 << "بالای ۵";
        // The values just outside the known scores, 4 and 10, and a negative one get the general
        // label. The zero row above differs from them: it is a real choice meaning no limit on the
        // score.
        QTest::newRow("4") << 4 << "امتیاز IMDb";
        QTest::newRow("10") << 10 << "امتیاز IMDb";
        QTest::newRow("-1") << -1 << "امتیاز IMDb";
    }
    void scoreLabels()
    {
        QFETCH(int, imdb);
        QFETCH(QString, label);
        QCOMPARE(FilterTables::scoreLabel(imdb), label);
    }

    void genreLabels_data()
    {
        QTest::addColumn<qint64>("genreId");
        QTest::addColumn<QList<Genre>>("genres");
        QTest::addColumn<QString>("label");
        // Id 5 occurs twice, with the first entry expected to win. Id 0 stands for all genres and
        // gets its label even from an empty list, while 7 is in neither list and gets the general
        // word.
        const QList<Genre> some = genres({{5, "درام"}, {3, "کمدی"}, {5, "اکشن"}});
        QTest::newRow("all") << qint64(0) << some << "همه ژانرها";
        QTest::newRow("all, no genres") << qint64(0) << QList<Genre>{} << "همه ژانرها";
        QTest::newRow("known") << qint64(3) << some << "کمدی";
        QTest::newRow("the first of a repeated id") << qint64(5) << some << "درام";
        QTest::newRow("unknown") << qint64(7) << some << "ژانر";
        QTest::newRow("no genres") << qint64(7) << QList<Genre>{} << "ژانر";
    }
    void genreLabels()
    {
        QFETCH(qint64, genreId);
        QFETCH(QList<Genre>, genres);
        QFETCH(QString, label);
        QCOMPARE(FilterTables::genreLabel(genreId, genres), label);
    }

    void tablesInMenuOrder()
    {
        QStringList keys;
        for (const auto &row : FilterTables::sortRows())
            keys.append(row.key);
        // The order is part of the contract, since the menu tests pick entries by position. The
        // sort table has five rows but its menu six, as the choice of no order is put in front.
        QCOMPARE(keys, (QStringList{"date", "modified", "release", "imdb_rate", "popular"}));
        QList<int> scores;
        for (const auto &row : FilterTables::scoreRows())
            scores.append(row.value);
        QCOMPARE(scores, (QList<int>{0, 9, 8, 7, 6, 5}));
        QStringList chips;
        QList<std::optional<PostType>> types;
        for (const auto &chip : FilterTables::typeChips()) {
            chips.append(chip.label);
            types.append(chip.type);
        }
        QCOMPARE(chips, (QStringList{"همه", "فیلم", "سریال", "انیمیشن", "انیمه"}));
        // The first chip carries no type at all; the bar reports it as -1, as the chip test shows.
        QCOMPARE(types, (QList<std::optional<PostType>>{std::nullopt, PostType::movie, PostType::series,
                                                        PostType::animation, PostType::anime}));
    }

    void gridColumns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("maxCell");
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("columns");
        // The expected counts follow from dividing width + gap by maxCell + gap and rounding up,
        // with at least 1. At 170 that is 186 / 186 = 1, one pixel more gives 187 / 186 and so 2,
        // and 1176 gives 1192 / 186 = 6.4 and so 7.
        QTest::newRow("exactly one cell") << 170.0 << 170.0 << 16.0 << 1;
        QTest::newRow("one pixel more") << 171.0 << 170.0 << 16.0 << 2;
        QTest::newRow("two exact cells") << 356.0 << 170.0 << 16.0 << 2;
        QTest::newRow("wide page") << 1176.0 << 170.0 << 16.0 << 7;
        QTest::newRow("genre cards") << 1000.0 << 280.0 << 10.0 << 4;
        // Zero and negative widths still give one column, so a caller never has to deal with a
        // count of zero.
        QTest::newRow("no width") << 0.0 << 170.0 << 16.0 << 1;
        QTest::newRow("negative width") << -50.0 << 170.0 << 16.0 << 1;
        QTest::newRow("narrower than a cell") << 100.0 << 170.0 << 16.0 << 1;
        // Here the step is 416 / 3 = 138.67, which a double cannot hold exactly, so this row tests
        // the rounding that could cost a column.
        QTest::newRow("thirds: 400") << 400.0 << 170.0 << 16.0 << 3;
        QTest::newRow("fifths: 800") << 800.0 << 170.0 << 16.0 << 5;
        QTest::newRow("sevenths: 1152") << 1152.0 << 170.0 << 16.0 << 7;
        QTest::newRow("elevenths: 1920") << 1920.0 << 170.0 << 16.0 << 11;
    }
    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(double, maxCell);
        QFETCH(double, gap);
        QFETCH(int, columns);
        QCOMPARE(GridColumns::count(width, maxCell, gap), columns);
        const double cell = GridColumns::cellWidth(width, maxCell, gap);
        // Without a positive width there is nothing to fill, so just the column count is checked
        // for those rows.
        if (width > 0) {
            // Cells may shrink below the maximum but not exceed it; the small tolerance absorbs
            // floating-point error.
            QVERIFY(cell <= maxCell + 1e-9 || columns == 1);
            // Cells and the gaps between them fill the width exactly: for 400 that is 3 cells of
            // 122.67 and 2 gaps of 16. There is no gap after the last cell, hence columns - 1.
            QCOMPARE(columns * cell + (columns - 1) * gap, width);
            // A view of width + gap holds that many steps, and no more.
            const double step = GridColumns::step(width, maxCell, gap);
            // A view that lays cells out by step needs width + gap, as every step includes a gap.
            // For 400, a step even slightly above 416 / 3 would bring the quotient under 3 and the
            // floor down to 2.
            QCOMPARE(int(std::floor((width + gap) / step)), columns);
            // The step may therefore fall a little short of cell + gap, but by less than a
            // sixty-fourth of a pixel, too little to see.
            QVERIFY(cell + gap - step < 1.0 / 64);
        }
    }

    void chipsAreEqualAndEachTapFires()
    {
        FiltersScene scene;
        // A type is set beforehand so that exactly one chip should be selected, the third.
        scene.bar()->setProperty("type", int(PostType::series));
        const QList<QQuickItem *> chips = findAll(scene.bar(), QStringLiteral("typeChip"));
        QCOMPARE(chips.size(), 5);
        QStringList selected;
        for (QQuickItem *chip : chips) {
            // Equal, up to the layout's rounding to whole pixels.
            QVERIFY(qAbs(chip->width() - chips.first()->width()) <= 1);
            if (chip->property("selected").toBool())
                selected.append(chip->property("label").toString());
        }
        QCOMPARE(selected, QStringList{"سریال"});
        // Right to left: the first chip at the right.
        QVERIFY(chips.at(0)->x() > chips.at(4)->x());
        // In the mirrored row the second chip lies to the left of the first, so the gap runs from
        // the second's right edge to the first's left edge.
        QCOMPARE(chips.at(0)->x() - (chips.at(1)->x() + chips.at(1)->width()), 8.0);
        for (QQuickItem *chip : chips)
            click(&scene.view, chip);
        // The selected chip fires again with the value it already has.
        click(&scene.view, chips.at(2));
        // Five taps in chip order and then the repeated one make six calls. The chips open no
        // menu, so none of the entries carries the suffix.
        QCOMPARE(scene.probe.calls, (QStringList{"type -1", QStringLiteral("type %1").arg(int(PostType::movie)),
                                                 QStringLiteral("type %1").arg(int(PostType::series)),
                                                 QStringLiteral("type %1").arg(int(PostType::animation)),
                                                 QStringLiteral("type %1").arg(int(PostType::anime)),
                                                 QStringLiteral("type %1").arg(int(PostType::series))}));
    }

    void aTapOnTheOpenFieldClosesIt_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("genre") << QByteArray("genreField");
        QTest::newRow("sort") << QByteArray("sortField");
        QTest::newRow("score") << QByteArray("scoreField");
    }
    void aTapOnTheOpenFieldClosesIt()
    {
        QFETCH(QByteArray, field);
        FiltersScene scene;
        // The arrow mirrors the state of the menu: turned by 180 degrees while it is open and back
        // at 0 when closed.
        QQuickItem *arrow = find(scene.field(field), "fieldArrow");
        click(&scene.view, scene.field(field));
        QTRY_VERIFY(scene.menuOpen(field));
        QCOMPARE(arrow->rotation(), 180.0);
        click(&scene.view, scene.field(field));
        QTRY_VERIFY(!scene.menuOpen(field));
        // A menu that closes on the press and reopens on the release would pass the wait above for
        // a moment. The pause lets such a reopening show before the second check.
        QTest::qWait(100);
        QVERIFY(!scene.menuOpen(field));
        QCOMPARE(arrow->rotation(), 0.0);
        // A press elsewhere closes it too, and choosing nothing calls nothing.
        click(&scene.view, scene.field(field));
        QTRY_VERIFY(scene.menuOpen(field));
        // The point has to lie outside both the field and its menu, so a change to the scene's
        // layout or size may require another one.
        QTest::mouseClick(&scene.view, Qt::LeftButton, Qt::NoModifier, QPoint(450, 650));
        QTRY_VERIFY(!scene.menuOpen(field));
        QVERIFY(scene.probe.calls.isEmpty());
    }

    void menuSitsBelowItsFieldAtItsWidth()
    {
        FiltersScene scene;
        QQuickItem *field = scene.field("sortField");
        click(&scene.view, field);
        QTRY_VERIFY(scene.menuOpen("sortField"));
        QObject *menu = scene.menu("sortField");
        QCOMPARE(menu->property("width").toReal(), field->width());
        // The menu's y is counted from the top of its field, so a value equal to the field's
        // height puts it directly underneath.
        QCOMPARE(menu->property("y").toReal(), field->height());
        // Six entries of 40 px and 8 px above and below.
        QCOMPARE(menu->property("height").toReal(), 6 * 40.0 + 16);
        QCOMPARE(scene.menuLabels("sortField"), (QStringList{shownText("مرتبسازی"), "جدیدترین", shownText("بهروزترین"),
                                                             "سال انتشار", "امتیاز IMDb", shownText("محبوبترین")}));
        // Labels sit at the physical right of their entries.
        QQuickItem *label = findAll(scene.menuList("sortField"), QStringLiteral("filterItemLabel")).first();
        // The effective alignment is the one after mirroring, so it tells where the text really
        // sits, which the declared alignment alone does not.
        QCOMPARE(label->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    }

    void aChoiceClosesTheMenuThenFires_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("call");
        // Entries count from 0 at the top of the menu. The sort menu begins with the choice of no
        // order, so entry 4 is the fourth key, imdb_rate; in the score menu entry 3 follows 0, 9
        // and 8 and is therefore 7.
        QTest::newRow("no order") << QByteArray("sortField") << 0 << "sort ";
        QTest::newRow("a sort key") << QByteArray("sortField") << 4 << "sort imdb_rate";
        QTest::newRow("the current sort key again") << QByteArray("sortField") << 1 << "sort date";
        QTest::newRow("a score") << QByteArray("scoreField") << 3 << "imdb 7";
        QTest::newRow("every score") << QByteArray("scoreField") << 0 << "imdb 0";
        QTest::newRow("all genres") << QByteArray("genreField") << 0 << "genre 0";
        // Entry 0 is all genres, then come the genres in the order they were given, ids 5 and 3,
        // so entry 2 reports 3.
        QTest::newRow("a genre") << QByteArray("genreField") << 2 << "genre 3";
    }
    void aChoiceClosesTheMenuThenFires()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, entry);
        QFETCH(QString, call);
        TempDb::setGenres(genres({{5, "درام"}, {3, "کمدی"}}));
        FiltersScene scene;
        // With date already in force, the row that picks it again shows that an unchanged choice
        // is still reported.
        scene.bar()->setProperty("orderBy", QStringLiteral("date"));
        click(&scene.view, scene.field(field));
        QTRY_VERIFY(scene.menuOpen(field));
        // The menu can be open before its entries exist, so the entry is awaited before its
        // position is used for a click.
        QTRY_VERIFY(scene.menuEntry(field, entry));
        click(&scene.view, scene.menuEntry(field, entry));
        QTRY_VERIFY(!scene.menuOpen(field));
        // The log must hold this one call without the suffix, which proves both that the menu
        // closed first and that the signal came once.
        QCOMPARE(scene.probe.calls, QStringList{call});
    }

    void valueLabelsFollowTheValues()
    {
        TempDb::setGenres(genres({{5, "درام"}, {3, "کمدی"}}));
        FiltersScene scene;
        // These are the labels of a fresh bar. The sort field shows its general word, while genre
        // and score show their choice for everything.
        QCOMPARE(scene.valueLabel("genreField"), QStringLiteral("همه ژانرها"));
        QCOMPARE(scene.valueLabel("sortField"), shownText("مرتبسازی"));
        QCOMPARE(scene.valueLabel("scoreField"), QStringLiteral("همه امتیازها"));
        scene.bar()->setProperty("genreId", 3);
        scene.bar()->setProperty("orderBy", QStringLiteral("popular"));
        // Ten is not among the scores of the table, so the field falls back to the general label
        // instead of showing the number.
        scene.bar()->setProperty("imdb", 10);
        QCOMPARE(scene.valueLabel("genreField"), QStringLiteral("کمدی"));
        QCOMPARE(scene.valueLabel("sortField"), shownText("محبوبترین"));
        QCOMPARE(scene.valueLabel("scoreField"), QStringLiteral("امتیاز IMDb"));
        // The id is set before a genre with that id exists. When the genres change below, the
        // label must follow without genreId being set again.
        scene.bar()->setProperty("genreId", 44);
        QCOMPARE(scene.valueLabel("genreField"), QStringLiteral("ژانر"));
        // New genres reach the label and the menu.
        TempDb::setGenres(genres({{44, "وحشت"}}));
        QCOMPARE(scene.valueLabel("genreField"), QStringLiteral("وحشت"));
        click(&scene.view, scene.field("genreField"));
        QTRY_VERIFY(scene.menuOpen("genreField"));
        // The new list replaces the old one: the two earlier genres are gone from the menu, and
        // all genres stays on top.
        QTRY_COMPARE(scene.menuLabels("genreField"), (QStringList{"همه ژانرها", "وحشت"}));
    }

    void aLockedGenreFieldShowsItsGenreAndTakesNoTap()
    {
        TempDb::setGenres(genres({{7, "درام"}}));
        FiltersScene scene;
        scene.bar()->setProperty("genreId", 7);
        // The lock takes the arrow away and stops the menu, but the label still follows genreId.
        scene.bar()->setProperty("genreEnabled", false);
        QCOMPARE(scene.valueLabel("genreField"), QStringLiteral("درام"));
        QVERIFY(!find(scene.field("genreField"), "fieldArrow")->isVisible());
        click(&scene.view, scene.field("genreField"));
        // There is no event to wait for when nothing should happen, so a menu opened by mistake
        // gets this time to appear.
        QTest::qWait(100);
        QVERIFY(!scene.menuOpen("genreField"));
        // The other two still open.
        QVERIFY(find(scene.field("sortField"), "fieldArrow")->isVisible());
        click(&scene.view, scene.field("sortField"));
        QTRY_VERIFY(scene.menuOpen("sortField"));
        // The sort menu is still open at this point. One click has to close it and open the score
        // menu, so the press outside must not be swallowed by the closing.
        click(&scene.view, scene.field("scoreField"));
        QTRY_VERIFY(scene.menuOpen("scoreField"));
        QVERIFY(!scene.menuOpen("sortField"));
        QVERIFY(scene.probe.calls.isEmpty());
    }

    void genreMenuSizes_data()
    {
        QTest::addColumn<int>("genres");
        QTest::addColumn<qreal>("height");
        // A single entry of 40 pixels and 8 above and below make 56. Thirty genres and the entry
        // for all would need 31 * 40 + 16 = 1256, so the menu stops at 260 and scrolls.
        QTest::newRow("no genres: only all genres") << 0 << 40.0 + 16;
        QTest::newRow("thirty genres: capped, scrolls") << 30 << 260.0;
    }
    void genreMenuSizes()
    {
        QFETCH(int, genres);
        QFETCH(qreal, height);
        QList<Genre> list;
        for (int i = 1; i <= genres; ++i)
            list.append(Genre{i, QStringLiteral("ژانر %1").arg(i)});
        TempDb::setGenres(list);
        FiltersScene scene;
        click(&scene.view, scene.field("genreField"));
        QTRY_VERIFY(scene.menuOpen("genreField"));
        QTRY_COMPARE(scene.menu("genreField")->property("height").toReal(), height);
        QQuickItem *menuList = scene.menuList("genreField");
        // The entry for all genres is counted too: thirty genres give 31 rows.
        QCOMPARE(menuList->property("count").toInt(), genres + 1);
        // The content keeps its full height even where the menu is capped, 1240 pixels for 31
        // rows, so the remaining entries can be reached by scrolling.
        QCOMPARE(menuList->property("contentHeight").toReal(), (genres + 1) * 40.0);
        if (genres == 0)
            QCOMPARE(scene.menuLabels("genreField"), QStringList{"همه ژانرها"});
    }
};

QTEST_MAIN(TestFilters)
#include "test_filters.moc"
