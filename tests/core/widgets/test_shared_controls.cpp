/*
 * Loads shared controls and some client screens into a real window and checks them through their
 * properties and the pixels they paint. Each test builds its own Scene, which puts a fresh Locator
 * in scope before it loads ControlsScene.qml. Input goes in as mouse and key events or as
 * properties of the scene's root, and results come back through that root or from a grabbed frame.
 * For the pixel checks an item is mapped to a scene rectangle, and `inkIn` finds which of its
 * columns are painted. Inputs, comments and chat pages are created separately and placed in the
 * scene's `inputSlot`.
 */
#include "app/locator.h"
#include "core/widgets/snackbar_service.h"
#include "data/remote/model/app/department.h"
#include "data/remote/model/app/ticket.h"
#include "screen/tickets/bloc/ticket_details_bloc.h"
#include "support/quick_items.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// Makes `import Velmora` resolve in the scene file and in the components built from strings.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// The directory is a string literal set by the build and is joined with "/" at compile time, so
// the macro must expand to a quoted string.
QUrl testQml(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral(VELMORA_TEST_QML_DIR "/") + QLatin1String(name));
}

// The order of the members matters. The view is destroyed first, then the override, then the
// registry, so QML objects never outlive the Locator they were loaded under.
struct Scene
{
    Locator registry;
    LocatorOverride scope{registry};
    QQuickView view;

    Scene()
    {
        // Must come before `setSource`, which resolves the imports of the file as it loads it.
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(testQml("ControlsScene.qml"));
        // A file that fails to load is only logged here. The root object is then null, and the
        // test fails later where it uses an item.
        if (view.status() != QQuickView::Ready)
            qWarning() << view.errors();
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qWarning("the test window was not exposed");
    }
    QQuickItem *root() { return view.rootObject(); }
    QQuickItem *item(const char *name) { return find(root(), QString::fromLatin1(name)); }
    QList<QQuickItem *> shownAnywhere(const char *name)
    {
        return findShown(view.contentItem(), QString::fromLatin1(name));
    }
    // A null `local` stands for the whole item. The result is widened to whole pixels: a span from
    // 10.4 to 20.2 becomes the columns 10 to 20.
    QRect sceneRect(QQuickItem *item, QRectF local = {})
    {
        if (local.isNull())
            local = QRectF(0, 0, item->width(), item->height());
        return item->mapRectToScene(local).toAlignedRect();
    }
};

QVariantList departments(std::initializer_list<std::pair<qint64, const char *>> entries)
{
    QVariantList list;
    // Entries are wrapped as Department records, not as maps, so the picker has to read the name
    // and the id from the record type itself.
    for (const auto &[id, name] : entries)
        list.append(QVariant::fromValue(Department{id, QString::fromUtf8(name)}));
    return list;
}

// The columns of rect that hold ink: pixels that stand apart from the row just above the
// rect in their own column, so a gradient behind the text counts as background.
struct Ink
{
    // Both ends are -1 until a painted column is found. They are set together, so testing one is
    // enough.
    int left = -1;
    int right = -1;
    bool any() const { return right >= 0; }
};
Ink inkIn(const QImage &image, const QRect &rect, int threshold = 60)
{
    Ink ink;
    const int above = std::max(0, rect.top() - 1);
    for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x) {
        // The row above must be free of ink, because it stands for the background of its column.
        // At the top of the picture there is no such row, and the rectangle's own first row is
        // used.
        const QColor ground = image.pixelColor(x, above);
        for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            const int d = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                          + std::abs(c.blue() - ground.blue());
            // The channel differences are added: on (32,32,32) a pixel of (60,60,60) is 84 away
            // and counts, one of (50,50,50) is 54 away and does not.
            if (d > threshold) {
                if (ink.left < 0)
                    ink.left = x;
                // Columns are visited from left to right, so the last one painted is the right
                // end. One pixel is enough to settle a column, hence the break.
                ink.right = x;
                break;
            }
        }
    }
    return ink;
}

// The part of a text input that holds its text, in scene pixels.
QRect textArea(QQuickItem *input)
{
    // The paddings are taken off so that the right edge of the result is where the first glyph
    // belongs, not the edge of the control's frame.
    const qreal left = input->property("leftPadding").toReal();
    const qreal right = input->property("rightPadding").toReal();
    const qreal top = input->property("topPadding").toReal();
    const qreal bottom = input->property("bottomPadding").toReal();
    return input->mapRectToScene(QRectF(left, top, input->width() - left - right, input->height() - top - bottom))
        .toAlignedRect();
}

TicketDetails sampleTicket()
{
    TicketDetails details;
    details.ticket.id = 42;
    details.ticket.title = QStringLiteral("زیرنویس نمی‌آید");
    details.ticket.statusName = QStringLiteral("باز");
    TicketReply mine;
    mine.content = QStringLiteral("سلام، زیرنویس پخش نمی‌شود");
    mine.type = QStringLiteral("user");
    mine.name = QStringLiteral("سارا");
    mine.createdAt = QStringLiteral("1403/05/01 10:20");
    // Starts as a copy, so both replies carry the same time and differ in text, type and name.
    // Together they make the two bubbles that the chat test counts.
    TicketReply theirs = mine;
    theirs.content = QStringLiteral("بررسی شد");
    theirs.type = QStringLiteral("support");
    theirs.name = QStringLiteral("پشتیبان");
    details.replies = {mine, theirs};
    return details;
}

// Reads the label through the row's `contentItem`, so a row must have one, with a `text` property.
QString rowText(QQuickItem *row)
{
    return row->property("contentItem").value<QQuickItem *>()->property("text").toString();
}

// Rows are picked by label, so the tests do not depend on the order in which the search returns
// them. Gives null when no row has that label.
QQuickItem *rowNamed(const QList<QQuickItem *> &rows, const char *name)
{
    for (QQuickItem *row : rows)
        if (rowText(row) == QString::fromUtf8(name))
            return row;
    return nullptr;
}

// The conversation above, answered at once; replies are taken.
TicketDetailsCalls sampleTicketCalls()
{
    // The coroutines capture nothing, so they hold no reference that could dangle. A reply
    // succeeds without being stored: loading again gives the same two replies.
    TicketDetailsCalls calls;
    calls.getTicketDetails = [](QString, qint64) -> QCoro::Task<DataState<TicketDetails>> {
        co_return DataSuccess<TicketDetails>(sampleTicket());
    };
    calls.replyTicket = [](QString, qint64, QString) -> QCoro::Task<DataState<NoData>> {
        co_return DataSuccess<NoData>(NoData{});
    };
    return calls;
}

} // namespace

class TestSharedControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }
    // Runs before each test and each data row. The snackbar service is one instance for the whole
    // process, so a message left by one test would otherwise reach the next.
    void init() { SnackbarService::instance()->reset(); }

    // Department records: each row shows its name; the field shows the caller's choice or the
    // hint, also when the entries arrive while the form is open, and a pick sends that entry.
    void pickerShowsAndSendsTheChosenRecord()
    {
        Scene s;
        QQuickItem *picker = s.item("picker");
        QQuickItem *text = find(picker, QStringLiteral("formPickerText"));
        const QString hint = QStringLiteral("مثال: عدم لود زیرنویس سریال");
        QCOMPARE(text->property("text").toString(), hint);

        // The topics arrive with the form on screen.
        s.root()->setProperty("departments", departments({{1, "مشکل پخش"}, {2, "زیرنویس نادرست"}, {3, "کیفیت پایین"}}));
        QTest::qWait(30);
        // Entries that arrive must not select themselves: the hint stays and no id is set until
        // the user picks one.
        QCOMPARE(text->property("text").toString(), hint);
        QVERIFY(s.root()->property("chosenId").isNull());

        click(&s.view, picker);
        QList<QQuickItem *> rows;
        // Each try fetches the rows again, so `rows` holds the ones that were on screen when the
        // count matched.
        QTRY_COMPARE((rows = s.shownAnywhere("formPickerRow")).size(), 3);
        QStringList names;
        for (QQuickItem *row : rows)
            names << rowText(row);
        QStringList expected{QStringLiteral("مشکل پخش"), QStringLiteral("زیرنویس نادرست"),
                             QStringLiteral("کیفیت پایین")};
        // Both lists are sorted, which checks the set of names without fixing the order of the
        // rows.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);

        click(&s.view, rowNamed(rows, "زیرنویس نادرست"));
        // This entry has id 2 but index 1, so sending the row's index instead of the record's id
        // would fail here.
        QTRY_COMPARE(s.root()->property("chosenId").toLongLong(), 2);
        QCOMPARE(text->property("text").toString(), QStringLiteral("زیرنویس نادرست"));

        // A later pick, then entries that come again in another order: the field follows the id.
        click(&s.view, picker);
        QTRY_COMPARE((rows = s.shownAnywhere("formPickerRow")).size(), 3);
        click(&s.view, rowNamed(rows, "کیفیت پایین"));
        QTRY_COMPARE(s.root()->property("chosenId").toLongLong(), 3);
        QCOMPARE(text->property("text").toString(), QStringLiteral("کیفیت پایین"));
        // Id 3 moves from the last place to the first and id 2 is gone. A field that remembered
        // the index would now point past the end of the list.
        s.root()->setProperty("departments", departments({{3, "کیفیت پایین"}, {1, "مشکل پخش"}}));
        QTRY_COMPARE(text->property("text").toString(), QStringLiteral("کیفیت پایین"));

        // The chosen entry gone: the hint, not a neighbour.
        s.root()->setProperty("departments", departments({{1, "مشکل پخش"}}));
        // Id 1 now stands at index 0, where the chosen entry was a moment ago. The field still has
        // to return to the hint, since no entry carries id 3.
        QTRY_COMPARE(text->property("text").toString(), hint);
    }

    // A field's menu hangs under the field, dark, its entries reading from the right; a row
    // reports its index once the menu has closed, a press outside reports nothing.
    void fieldMenuDropsDownDarkAndRightAligned()
    {
        Scene s;
        QQuickItem *field = s.item("menuField");
        click(&s.view, field);
        QList<QQuickItem *> rows;
        QTRY_COMPARE((rows = s.shownAnywhere("darkMenuRow")).size(), 3);
        const QRect fieldRect = s.sceneRect(field);
        const QRect first = s.sceneRect(rows[0]);
        // The first row must start below the field but within 40 px of its lower edge, so a menu
        // that covers the field or opens elsewhere fails.
        QVERIFY2(first.top() > fieldRect.bottom() && first.top() < fieldRect.bottom() + 40,
                 qPrintable(QStringLiteral("row at %1, field ends at %2").arg(first.top()).arg(fieldRect.bottom())));
        QVERIFY(std::abs(first.right() - fieldRect.right()) <= 12);

        const QImage frame = s.view.grabWindow();
        // The menu's ground is dark.
        const QColor ground = frame.pixelColor(first.left() + 4, first.bottom() + 20);
        QVERIFY2(ground.lightness() < 80, qPrintable(ground.name()));
        for (QQuickItem *row : rows) {
            QQuickItem *label = row->property("contentItem").value<QQuickItem *>();
            const Ink ink = inkIn(frame, s.sceneRect(label));
            QVERIFY(ink.any());
            // The gap between the last painted column and the label's right edge may be 6 px,
            // which leaves room for the space beside a glyph.
            QVERIFY2(s.sceneRect(label).right() - ink.right <= 6,
                     qPrintable(QStringLiteral("%1 ends %2 px from the right")
                                    .arg(label->property("text").toString())
                                    .arg(s.sceneRect(label).right() - ink.right)));
        }

        click(&s.view, rows[2]);
        QTRY_COMPARE(s.root()->property("menuChoice").toInt(), 2);
        QTRY_VERIFY(s.shownAnywhere("darkMenuRow").isEmpty());

        // No row has this index, so a report of any kind would change the value.
        s.root()->setProperty("menuChoice", -99);
        click(&s.view, field);
        QTRY_COMPARE(s.shownAnywhere("darkMenuRow").size(), 3);
        QTest::mouseClick(&s.view, Qt::LeftButton, Qt::NoModifier, QPoint(1100, 700));
        QTRY_VERIFY(s.shownAnywhere("darkMenuRow").isEmpty());
        // The menu is already gone here. The extra wait gives a late report time to arrive before
        // the value is compared.
        QTest::qWait(30);
        QCOMPARE(s.root()->property("menuChoice").toInt(), -99);
    }

    // Labels of the text and filled buttons read on the dark card, and a click counts once.
    void buttonsReadOnTheDarkCard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("text") << QStringLiteral("textButton");
        QTest::newRow("filled") << QStringLiteral("filledButton");
    }
    void buttonsReadOnTheDarkCard()
    {
        QFETCH(QString, name);
        Scene s;
        QQuickItem *button = find(s.root(), name);
        const QImage frame = s.view.grabWindow();
        const QRect rect = s.sceneRect(button);
        // The brightest pixel of the label against the card's colour.
        const QColor card = frame.pixelColor(s.sceneRect(s.item("card")).topLeft() + QPoint(10, 10));
        int best = 0;
        // Takes the largest difference in lightness, in either direction, so the check does not
        // depend on whether the label is lighter or darker than the card.
        for (int x = rect.left(); x <= rect.right(); ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                best = std::max(best, std::abs(frame.pixelColor(x, y).lightness() - card.lightness()));
        QVERIFY2(best > 90, qPrintable(QStringLiteral("contrast %1").arg(best)));

        // The pointer first moves to a point away from the button's centre and then onto it, so
        // the button sees it arrive before the press.
        QTest::mouseMove(&s.view, rect.center() + QPoint(-40, 30));
        QTest::mouseMove(&s.view, rect.center());
        QTest::mouseClick(&s.view, Qt::LeftButton, Qt::NoModifier, rect.center());
        QTRY_COMPARE(s.root()->property("taps").toInt(), 1);
    }

    // The spinner is a ring of the caller's colour, size and stroke, drawn on a grey chip.
    void spinnerDrawsTheAskedRing_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("stroke");
        // The rows vary colour, size and stroke together, so a spinner that ignores one of these
        // properties fails in at least one row.
        QTest::newRow("small white") << QColor(Qt::white) << 18.0 << 2.0;
        QTest::newRow("notices ring") << QColor(Qt::white) << 28.0 << 2.5;
        QTest::newRow("blue") << QColor(0x29, 0xb6, 0xf6) << 40.0 << 3.0;
    }
    void spinnerDrawsTheAskedRing()
    {
        QFETCH(QColor, colour);
        QFETCH(qreal, size);
        QFETCH(qreal, stroke);
        Scene s;
        QQuickItem *spinner = s.item("chipSpinner");
        spinner->setProperty("color", colour);
        spinner->setProperty("size", size);
        spinner->setProperty("stroke", stroke);
        QTest::qWait(100);
        const QImage frame = s.view.grabWindow();
        const QRect chip = s.sceneRect(s.item("chip"));
        // Taken 6 px inside the chip's left edge at half height, beside the ring, so it gives the
        // chip's own colour.
        const QColor ground = frame.pixelColor(chip.left() + 6, chip.center().y());
        // Each pixel's share of the asked colour over the chip (antialiased edges count in
        // part), and how far the ring reaches.
        const auto distance = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        // The distance that counts as no colour at all. It must not be zero, so the asked colour
        // has to differ from the chip's.
        const qreal full = distance(colour, ground);
        QRect reach;
        qreal area = 0;
        // Starts above the largest possible distance, which is 3 times 255, or 765.
        int closest = 1000;
        for (int x = chip.left(); x <= chip.right(); ++x)
            for (int y = chip.top(); y <= chip.bottom(); ++y) {
                const QColor c = frame.pixelColor(x, y);
                // For white on a chip of (128,128,128) the full distance is 381. An edge pixel of
                // (191,191,191) is 192 away from white, so it adds about 0.5 to the area.
                const qreal share = std::clamp(1.0 - distance(c, colour) / full, 0.0, 1.0);
                if (share < 0.25)
                    continue;
                area += share;
                closest = std::min(closest, distance(c, colour));
                reach = reach.united(QRect(x, y, 1, 1));
            }
        QVERIFY2(closest < 40, qPrintable(QStringLiteral("nothing near %1 on %2").arg(colour.name(), ground.name())));
        // Three quarters of a ring: its reach spans the size, its area follows the stroke.
        const int span = std::max(reach.width(), reach.height());
        QVERIFY2(span >= size - 3 && span <= size + 2,
                 qPrintable(QStringLiteral("reach %1x%2").arg(reach.width()).arg(reach.height())));
        // Three quarters of the circle along the middle of the stroke, times the stroke. For size
        // 18 and stroke 2 that is 0.75 * pi * 16 * 2, about 75 px, so an area between roughly 45
        // and 113 passes. A full disc of that size would be about 254.
        const qreal ring = 0.75 * M_PI * (size - stroke) * stroke;
        QVERIFY2(area > ring * 0.6 && area < ring * 1.5,
                 qPrintable(QStringLiteral("%1 px for %2").arg(area).arg(ring)));
    }

    // The band of the shimmer peaks at white 30 % over the page, one sweep in 3 s.
    void shimmerSweepsAThirtyPercentBand()
    {
        Scene s;
        QQuickItem *shimmer = s.item("shimmer");
        // Waits for the middle part of a sweep. Near its ends the peak of the band may lie outside
        // the strip that is read below.
        QTRY_VERIFY(shimmer->property("phase").toReal() > 0.3 && shimmer->property("phase").toReal() < 0.7);
        const QImage frame = s.view.grabWindow();
        const QRect rect = s.sceneRect(shimmer);
        // Read 4 px left of the shimmer, where the band does not paint.
        const QColor page = frame.pixelColor(rect.left() - 4, rect.center().y());
        int peak = 0;
        for (int x = rect.left() + 10; x < rect.right() - 10; ++x)
            peak = std::max(peak, frame.pixelColor(x, rect.center().y()).red());
        // White at 30 % over the page's colour.
        const int expected = int(page.red() + 0.3 * (255 - page.red()));
        QVERIFY2(std::abs(peak - expected) <= 8,
                 qPrintable(QStringLiteral("peak %1, expected %2").arg(peak).arg(expected)));

        QObject *sweep = nullptr;
        // The animation is found by its class name among the direct children, so it has to stay a
        // direct child of the shimmer. The last match is used.
        for (QObject *child : shimmer->children())
            if (child->inherits("QQuickNumberAnimation"))
                sweep = child;
        QVERIFY(sweep);
        QCOMPARE(sweep->property("duration").toInt(), 3000);
    }

    // The message takes its own width, up to the space given, not the picture's.
    void emptyStateMessageTakesItsOwnWidth_data()
    {
        QTest::addColumn<qreal>("areaWidth");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("wide") << 560.0 << true;
        QTest::newRow("narrow") << 200.0 << false;
    }
    void emptyStateMessageTakesItsOwnWidth()
    {
        QFETCH(qreal, areaWidth);
        QFETCH(bool, oneLine);
        Scene s;
        s.item("emptyArea")->setWidth(areaWidth);
        QQuickItem *message = find(s.item("emptyState"), QStringLiteral("emptyStateMessage"));
        // The line count follows the new width only after the layout has run, so it is polled.
        QTRY_COMPARE(message->property("lineCount").toInt() == 1, oneLine);
        QVERIFY(message->width() <= areaWidth);
        // The upper limit alone would also pass for a message squeezed into a small fixed width.
        // On the wide row it must therefore be more than 150 px wide.
        if (oneLine)
            QVERIFY(message->width() > 150);
        // Centred in the area.
        const QRect area = s.sceneRect(s.item("emptyArea"));
        // Two pixels allow for the rounding of both rectangles to whole pixels.
        QTRY_VERIFY2(std::abs(s.sceneRect(message).center().x() - area.center().x()) <= 2,
                     qPrintable(QStringLiteral("message %1..%2 in %3..%4")
                                    .arg(s.sceneRect(message).left())
                                    .arg(s.sceneRect(message).right())
                                    .arg(area.left())
                                    .arg(area.right())));
    }

    // Every text input of the client: with the hint, and with Persian typed in, the first
    // glyph sits at the right edge of the text area.
    void textStartsAtTheRightEdge_data()
    {
        // An empty `input` means that the created object is itself the text field. Otherwise it
        // names the field to look for inside the created section or screen.
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("hint");
        const QByteArray head = "import QtQuick\nimport Velmora\n";
        QTest::newRow("text field")
            << head + "VelmoraTextField { width: 420; placeholderText: \"نام لیست را وارد کنید ...\" }" << QString()
            << QStringLiteral("نام لیست را وارد کنید ...");
        QTest::newRow("text area")
            << head
                   + "VelmoraTextArea { width: 420; height: 130; placeholderText: \"لطفاً جزییات مشکل خود را بنویسید...\" }"
            << QString() << QStringLiteral("لطفاً جزییات مشکل خود را بنویسید...");
        QTest::newRow("form input")
            << head + "FormInput { width: 420; placeholderText: \"مثال: عدم لود زیرنویس سریال\" }" << QString()
            << QStringLiteral("مثال: عدم لود زیرنویس سریال");
        QTest::newRow("sign-in field")
            << head + "AuthField { width: 420; placeholderText: \"یک نام کاربری انتخاب کنید\" }" << QString()
            << QStringLiteral("یک نام کاربری انتخاب کنید");
        // The section reads its draft from `page`, so it is given a bare Item that has just a
        // `commentText` property.
        QTest::newRow("comment composer")
            << head + "PostDetailsCommentsSection { width: 560; page: Item { property string commentText } }"
            << QStringLiteral("commentField") << QStringLiteral("نظر خود را بنویسید");
        QTest::newRow("search field") << head + "SearchScreen { width: 580; height: 700 }"
                                      << QStringLiteral("searchField") << QStringLiteral("جستجو فیلم، سریال و ...");
        QTest::newRow("ticket chat composer")
            << head + "TicketDetailsScreen { width: 580; height: 700 }" << QStringLiteral("composerInput")
            << QStringLiteral("پیام خود را بنویسید ...");
    }
    void textStartsAtTheRightEdge()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, input);
        QFETCH(QString, hint);
        Scene s;
        // Declared before the component and the created object, so it is destroyed after them. The
        // ticket screen is given a plain pointer to it and does not keep it alive.
        TicketDetailsBloc bloc(sampleTicketCalls());
        bloc.add(TicketDetailsLoadEvent{42, QStringLiteral("ticket")});

        QQuickItem *slot = s.item("inputSlot");
        QQmlComponent component(s.view.engine());
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Input.qml")));
        // The parent goes in as an initial property, so the item already stands in the slot when
        // its bindings are first evaluated.
        QVariantMap properties{{QStringLiteral("parent"), QVariant::fromValue(slot)}};
        // Only the ticket screen is given a `controller`; for the other rows it would be an
        // initial property that cannot be set.
        if (qml.contains("TicketDetailsScreen"))
            properties.insert(QStringLiteral("controller"), QVariant::fromValue(&bloc));
        std::unique_ptr<QObject> made(component.createWithInitialProperties(properties, s.view.rootContext()));
        QVERIFY2(made, qPrintable(component.errorString()));
        QQuickItem *field = input.isEmpty() ? qobject_cast<QQuickItem *>(made.get()) : nullptr;
        // A field once found is kept. Until then the search is repeated, and `value(0)` gives null
        // for an empty list, which counts as not yet.
        QTRY_VERIFY((field = field ? field : findShown(qobject_cast<QQuickItem *>(made.get()), input).value(0)));
        QTest::qWait(50);

        // Runs twice, for the hint and for typed text, because the two are drawn by different
        // means and each can be aligned wrongly on its own.
        const auto check = [&](const QString &what) {
            const QImage frame = s.view.grabWindow();
            const QRect area = textArea(field);
            const Ink ink = inkIn(frame, area);
            QVERIFY2(ink.any(), qPrintable(what + QStringLiteral(": nothing drawn")));
            QVERIFY2(area.right() - ink.right <= 6,
                     qPrintable(QStringLiteral("%1: the text ends %2 px before the right edge")
                                    .arg(what)
                                    .arg(area.right() - ink.right)));
            // Text as wide as the field touches the right edge under any alignment. More than 20
            // free pixels on the left show that the text really is set from the right.
            QVERIFY2(ink.left - area.left() > 20,
                     qPrintable(what + QStringLiteral(": the text fills the field from the left")));
        };
        QCOMPARE(field->property("placeholderText").toString(), hint);
        check(QStringLiteral("hint"));

        QTest::mouseClick(&s.view, Qt::LeftButton, Qt::NoModifier, s.sceneRect(field).center());
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(&s.view, QStringLiteral("سلام دنیا"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("سلام دنیا"));
        // Out of the caret's way.
        s.root()->forceActiveFocus();
        QTest::qWait(50);
        check(QStringLiteral("typed"));
    }

    // A one-line comment body starts at the right edge of its card.
    void aShortCommentReadsFromTheRight()
    {
        Scene s;
        QQmlComponent component(s.view.engine());
        // The object literal is in parentheses; without them QML would read the braces after
        // `modelData:` as a block of statements.
        component.setData(
            "import QtQuick\nimport Velmora\nCommentCard { width: 560; modelData: ({ id: 1, author: \"سارا\", "
            "date: \"1403/05/01\", content: \"عالی بود\", hasSpoil: false, likes: 2, dislikes: 0, "
            "likesHighlighted: false, replies: [] }) }",
            QUrl(QStringLiteral("qrc:/test/Comment.qml")));
        std::unique_ptr<QObject> card(component.createWithInitialProperties(
            {{QStringLiteral("parent"), QVariant::fromValue(s.item("inputSlot"))}}, s.view.rootContext()));
        QVERIFY2(card, qPrintable(component.errorString()));
        QQuickItem *body = find(qobject_cast<QQuickItem *>(card.get()), QStringLiteral("commentBody"));
        QVERIFY(body);
        QTest::qWait(50);
        const QRect rect = s.sceneRect(body);
        // The body stands on a single line, so the last painted column belongs to its first words,
        // which must meet the right edge.
        const Ink ink = inkIn(s.view.grabWindow(), rect);
        QVERIFY(ink.any());
        QVERIFY2(rect.right() - ink.right <= 6,
                 qPrintable(QStringLiteral("the body ends %1 px before the right edge").arg(rect.right() - ink.right)));
    }

    // The chat's bubbles: author, text and time start at the right edge of the bubble.
    void chatBubblesReadFromTheRight()
    {
        Scene s;
        // Created before the page, which gets a pointer to it, and so destroyed after the page.
        TicketDetailsBloc bloc(sampleTicketCalls());
        bloc.add(TicketDetailsLoadEvent{42, QStringLiteral("ticket")});
        QQmlComponent component(s.view.engine());
        component.setData("import QtQuick\nimport Velmora\nTicketDetailsScreen { width: 580; height: 700 }",
                          QUrl(QStringLiteral("qrc:/test/Chat.qml")));
        std::unique_ptr<QObject> page(
            component.createWithInitialProperties({{QStringLiteral("parent"), QVariant::fromValue(s.item("inputSlot"))},
                                                   {QStringLiteral("controller"), QVariant::fromValue(&bloc)}},
                                                  s.view.rootContext()));
        QVERIFY2(page, qPrintable(component.errorString()));
        auto *pageItem = qobject_cast<QQuickItem *>(page.get());
        // The replies load asynchronously, so the test waits for both bubbles before it takes the
        // picture.
        QTRY_COMPARE(findShown(pageItem, QStringLiteral("messageBubble")).size(), 2);
        QTest::qWait(50);
        const QImage frame = s.view.grabWindow();
        for (const char *name : {"messageAuthor", "messageContent", "messageTime"}) {
            for (QQuickItem *text : findShown(pageItem, QString::fromLatin1(name))) {
                const QRect rect = s.sceneRect(text);
                // The threshold is 40 here instead of the usual 60, so paler text still counts as
                // ink. One frame serves for all the labels.
                const Ink ink = inkIn(frame, rect, 40);
                QVERIFY2(ink.any(), name);
                QVERIFY2(rect.right() - ink.right <= 6,
                         qPrintable(QStringLiteral("%1 \"%2\" ends %3 px before the right edge")
                                        .arg(QLatin1String(name), text->property("text").toString())
                                        .arg(rect.right() - ink.right)));
            }
        }
    }
};

QTEST_MAIN(TestSharedControls)
#include "test_shared_controls.moc"
