// The resume prompt and the anchored menu, in an offscreen window.
#include "screen/player/widgets/player_anchor_menu_layout.h"
#include "support/quick_items.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// The right button reaches from 976 to 1024, past the 1000 px scene, so its centre lies on the
// edge. The unlaid button has no size. lastChoice starts as a text, distinct from an index, from
// -1 and from null, and choices counts the signals so that a doubled one is noticed.
const char *sceneQml = R"(
import QtQuick
import Velmora
Item {
    width: 1000; height: 600
    property alias alert: alert
    property alias menu: menu
    property var lastChoice: "unset"
    property int choices: 0
    Rectangle { objectName: "rightButton"; x: 976; y: 540; width: 48; height: 48 }
    Rectangle { objectName: "centreButton"; x: 476; y: 540; width: 48; height: 48 }
    Item { objectName: "unlaidButton" }
    PlayerResumeAlert { id: alert }
    PlayerAnchorMenu { id: menu; onChosen: index => { lastChoice = index; choices++ } }
}
)";

// A popup's content item sits inside the item that draws the whole box, so the parent gives the
// outer edges, padding included.
QQuickItem *popupItem(QObject *popup) { return popup->property("contentItem").value<QQuickItem *>()->parentItem(); }

} // namespace

class TestPlayerAnchorMenuLayout : public QObject
{
    Q_OBJECT
    std::unique_ptr<QQuickView> view;
    // Belongs to the view; init sets it again for each test and data row.
    QObject *root = nullptr;

    QQuickItem *item(const char *name) { return find(view->contentItem(), QString::fromLatin1(name)); }
    QObject *menu() { return root->property("menu").value<QObject *>(); }
    QObject *alert() { return root->property("alert").value<QObject *>(); }

    // Calls the QML function by name. Its untyped parameters and result travel as QVariant, so
    // each argument is wrapped, the anchor as a QObject pointer. The result tells whether the menu
    // was shown; an invalid footer means no footer.
    bool show(const char *anchor, int highlighted, const QStringList &items, const QVariant &footer, double gap)
    {
        QVariant shown;
        QMetaObject::invokeMethod(menu(), "show", Q_RETURN_ARG(QVariant, shown),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(item(anchor))),
                                  Q_ARG(QVariant, highlighted), Q_ARG(QVariant, items), Q_ARG(QVariant, footer),
                                  Q_ARG(QVariant, gap));
        return shown.toBool();
    }

private Q_SLOTS:
    void initTestCase() { prepareViews(); }

    void init()
    {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view->engine());
        // The scene comes from memory, so the component is ready or has failed at once, and the
        // next line can report its errors without waiting.
        component.setData(sceneQml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        view->setContent(QUrl(), &component, component.create());
        root = view->rootObject();
        QVERIFY(root);
        view->show();
        // Mouse and key events and the popups need a window that is really on screen, so the tests
        // start only after this.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup() { view.reset(); }

    void placement_data();
    void placement();

    void resumeAnswers_data();
    void resumeAnswers();

    void menuWithoutALaidOutAnchorShowsNothing();
    void menuHighlightsOnlyAValidIndex_data();
    void menuHighlightsOnlyAValidIndex();
    void menuFooterGap_data();
    void menuFooterGap();
    void menuReportsTheChoice();
};

// The window is 1000 by 600 with an 8 px margin, leaving a band 984 wide. The box is not simply
// centred on the anchor: it takes the same share of the free width as the anchor's centre takes of
// the window. For the 300 px box at the far left that is 684 free, centre 24 of 1000, so x is 8 +
// 16.416. The bottom is 8 px above the anchor, so a height of 200 gives y = 540 - 8 - 200 = 332.
void TestPlayerAnchorMenuLayout::placement_data()
{
    QTest::addColumn<QRectF>("anchor");
    QTest::addColumn<QSizeF>("content");
    QTest::addColumn<QRectF>("expected");
    const QSizeF small(100, 200);
    QTest::newRow("centre: centred, at least 140 wide")
        << QRectF(476, 540, 48, 48) << small << QRectF(430, 332, 140, 200);
    QTest::newRow("far right: 8 px inside the right edge")
        << QRectF(976, 540, 48, 48) << small << QRectF(852, 332, 140, 200);
    QTest::newRow("far left") << QRectF(0, 540, 48, 48) << QSizeF(300, 100)
                              << QRectF(8 + 684 * (48.0 / 2 / 1000), 432, 300, 100);
    // 55 % of 600 is 330, so the 900 px content is cut to that and the box starts at 202.
    QTest::newRow("too tall: 55 % of the height")
        << QRectF(476, 540, 48, 48) << QSizeF(200, 900) << QRectF(400, 532 - 330, 200, 330);
    QTest::newRow("too wide: the band") << QRectF(476, 540, 48, 48) << QSizeF(5000, 100) << QRectF(8, 432, 984, 100);
}

void TestPlayerAnchorMenuLayout::placement()
{
    QFETCH(QRectF, anchor);
    QFETCH(QSizeF, content);
    QFETCH(QRectF, expected);
    const QRectF box = PlayerAnchorMenuLayout::place(anchor, QSizeF(1000, 600), content);
    QCOMPARE(box, expected);
    // Alignment is 0 for an anchor centred in the window and 1 when its centre, here 976 + 24 =
    // 1000, reaches the right edge.
    QCOMPARE(PlayerAnchorMenuLayout::alignment(QRectF(976, 0, 48, 48), 1000), 1.0);
    QCOMPARE(PlayerAnchorMenuLayout::alignment(QRectF(476, 0, 48, 48), 1000), 0.0);
}

void TestPlayerAnchorMenuLayout::resumeAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QVariant>("answer"); // none: put aside, no answer
    QTest::newRow("continue") << "resumeContinue" << QVariant(true);
    QTest::newRow("start again") << "resumeRestart" << QVariant(false);
    QTest::newRow("tap outside") << "outside" << QVariant(false);
    // The invalid variant stands for keptAside: escape closes the prompt without choosing, while a
    // tap outside counts as starting again.
    QTest::newRow("escape") << "escape" << QVariant();
}

void TestPlayerAnchorMenuLayout::resumeAnswers()
{
    QFETCH(QString, how);
    QFETCH(QVariant, answer);
    // The prompt is a QML type with no C++ class here, so its signals are connected by their text
    // signatures.
    QSignalSpy answered(alert(), SIGNAL(answered(bool)));
    QSignalSpy aside(alert(), SIGNAL(keptAside()));
    QMetaObject::invokeMethod(alert(), "open");
    // opened turns true only when the opening transition has ended; clicking sooner could hit a
    // button that is still moving.
    QTRY_VERIFY(alert()->property("opened").toBool());
    QCOMPARE(item("resumeQuestion")->property("text").toString(),
             QStringLiteral("قبلا در حال تماشای این ویدئو بوده اید. آیا ادامه می دهید؟"));
    QCOMPARE(item("resumeContinue")->property("text").toString(), QStringLiteral("پخش از ادامه"));
    QCOMPARE(item("resumeRestart")->property("text").toString(), QStringLiteral("پخش از ابتدا"));
    // Right to left: the continue button stands at the right.
    QVERIFY(item("resumeContinue")->mapToScene(QPointF()).x() > item("resumeRestart")->mapToScene(QPointF()).x());

    // For the two buttons the row's text is also the object name to click, so a new row for a
    // button needs no branch here.
    if (how == QLatin1String("outside"))
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    else if (how == QLatin1String("escape"))
        QTest::keyClick(view.get(), Qt::Key_Escape);
    else
        click(view.get(), item(how.toLatin1().constData()));
    QTRY_VERIFY(!alert()->property("visible").toBool());
    // A short wait after closing, so that a second or late signal would still be counted. Just one
    // of the two signals may have come, and only once.
    QTest::qWait(50);
    QCOMPARE(aside.count(), answer.isValid() ? 0 : 1);
    QCOMPARE(answered.count(), answer.isValid() ? 1 : 0);
    if (answer.isValid())
        QCOMPARE(answered[0][0].toBool(), answer.toBool());
}

// An anchor without a size gives no place to attach to, so show returns false. No choice may be
// reported either, since a caller would take it for an answer.
void TestPlayerAnchorMenuLayout::menuWithoutALaidOutAnchorShowsNothing()
{
    QVERIFY(!show("unlaidButton", 0, {QStringLiteral("720")}, QVariant(), 2));
    QTest::qWait(50);
    QVERIFY(!menu()->property("visible").toBool());
    QCOMPARE(root->property("choices").toInt(), 0);
}

void TestPlayerAnchorMenuLayout::menuHighlightsOnlyAValidIndex_data()
{
    QTest::addColumn<int>("highlighted");
    QTest::addColumn<int>("marked");
    QTest::newRow("second") << 1 << 1;
    QTest::newRow("none") << -1 << -1;
    // With three items the last index is 3 - 1 = 2, so 3 must mark nothing instead of being moved
    // to the last item.
    QTest::newRow("one past the end") << 3 << -1;
}

void TestPlayerAnchorMenuLayout::menuHighlightsOnlyAValidIndex()
{
    QFETCH(int, highlighted);
    QFETCH(int, marked);
    QVERIFY(show("centreButton", highlighted, {QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("2")},
                 QVariant(), 2));
    QTRY_VERIFY(menu()->property("opened").toBool());
    // Looks at all three items, so a second marked one fails the test as well as a missing one.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(item(qPrintable(QStringLiteral("menuItem%1").arg(i)))->property("selected").toBool(), i == marked);
}

// The gap above the footer is never below 6 px in these rows: 2 is raised to 6, while 6 and 10
// stay as given.
void TestPlayerAnchorMenuLayout::menuFooterGap_data()
{
    QTest::addColumn<double>("gap");
    QTest::addColumn<double>("footerGap");
    QTest::newRow("default 2") << 2.0 << 6.0;
    QTest::newRow("6") << 6.0 << 6.0;
    QTest::newRow("10") << 10.0 << 10.0;
}

void TestPlayerAnchorMenuLayout::menuFooterGap()
{
    QFETCH(double, gap);
    QFETCH(double, footerGap);
    QVERIFY(show("rightButton", 0, {QStringLiteral("فارسی")}, QStringLiteral("زیرنویس افزوده"), gap));
    QTRY_VERIFY(menu()->property("opened").toBool());
    QCOMPARE(item("footerGap")->height(), footerGap);
    // The right edge rests 8 px inside the window, and the bottom 8 px above the button.
    QQuickItem *box = popupItem(menu());
    // 1000 - 8 = 992 for the right edge and 540 - 8 = 532 for the bottom. The first check retries,
    // as the box may still be settling after it opened.
    QTRY_COMPARE(box->mapToScene(QPointF(box->width(), 0)).x(), 992.0);
    QCOMPARE(box->mapToScene(QPointF(0, box->height())).y(), 532.0);
}

// One menu is opened three times and closed in three ways: an item reports its index, the footer
// -1, and a click outside null or undefined. The counter must grow by just one each time.
void TestPlayerAnchorMenuLayout::menuReportsTheChoice()
{
    QVERIFY(show("centreButton", 0, {QStringLiteral("720"), QStringLiteral("1080")}, QStringLiteral("همه"), 2));
    QTRY_VERIFY(menu()->property("opened").toBool());
    click(view.get(), item("menuItem1"));
    QTRY_COMPARE(root->property("choices").toInt(), 1);
    QCOMPARE(root->property("lastChoice").toInt(), 1);

    QVERIFY(show("centreButton", 0, {QStringLiteral("720")}, QStringLiteral("همه"), 2));
    QTRY_VERIFY(menu()->property("opened").toBool());
    click(view.get(), item("menuFooter"));
    QTRY_COMPARE(root->property("choices").toInt(), 2);
    QCOMPARE(root->property("lastChoice").toInt(), -1);

    QVERIFY(show("centreButton", 0, {QStringLiteral("720")}, QVariant(), 2));
    QTRY_VERIFY(menu()->property("opened").toBool());
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTRY_COMPARE(root->property("choices").toInt(), 3);
    // Tested for null and not through toInt, which would turn a missing value into 0 and make it
    // look like the first item.
    QVERIFY(root->property("lastChoice").isNull() || !root->property("lastChoice").isValid());
}

QTEST_MAIN(TestPlayerAnchorMenuLayout)
#include "test_player_anchor_menu_layout.moc"
