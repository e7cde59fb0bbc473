// Lines that join service text, numbers or units with Persian, on the real pages and
// components: each reads from the right in its logical order, a unit stays beside its number,
// and a line aligned at the start is drawn from the item's right edge. Glyph places come from
// a text layout of the item's own text and font; the drawn ink is read from the window.
#include "screen/download_manager/downloads_fixture.h"
#include "screen/main/shell_scene.h"

#include "app/bootstrap.h"
#include "core/widgets/mixed_text.h"
#include "screen/post_details/post_details_rules.h"
#include "screen/splash/bloc/splash_state.h"
#include "screen/taxonomy_posts/bloc/taxonomy_posts_bloc.h"
#include "support/screenshots.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QQmlComponent>
#include <QTextLayout>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Links the client's QML module in as a static plugin. The fragments given to `mount` start with
// `import Velmora`, which does not resolve unless the module is registered in this binary.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// The title opens with a Latin letter, so a layout that takes its direction from the first strong
// character would set the whole line left to right. One string serves both the isolation row and
// the queued download, so both are checked on the same text.
const QString ninthWindow = QStringLiteral("The Ninth Window - فصل اول - قسمت E1");

// Where the characters of a Text item are drawn, in scene coordinates.
class Glyphs
{
public:
    // Rebuilds the item's layout from its own properties, all read once, here. A later change of
    // text, width or font does not reach this object, so construct it after the view has settled.
    explicit Glyphs(QQuickItem *item) : m_item(item)
    {
        m_text = item->property("text").toString();
        // Plain text is laid out as one paragraph whose line breaks are line separators.
        QString laid = m_text;
        // One character replaces one character, so an index found in `m_text` names the same
        // character in the layout. `find` depends on that.
        laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
        m_layout.setText(laid);
        m_font = item->property("font").value<QFont>();
        m_layout.setFont(m_font);
        QTextOption option;
        // Zero is Text.NoWrap. Every other mode is laid out as a wrap at word boundaries, or
        // inside a word that is too long for the line.
        const bool wraps = item->property("wrapMode").toInt() != 0;
        option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        // The effective alignment already has layout mirroring worked into it. AlignAbsolute marks
        // left and right as the physical sides, not to be swapped again for right-to-left text.
        option.setAlignment(Qt::Alignment(item->property("effectiveHorizontalAlignment").toInt()) | Qt::AlignAbsolute);
        m_layout.setTextOption(option);
        m_left = item->property("leftPadding").toDouble();
        m_top = item->property("topPadding").toDouble();
        // Lines are as wide as the space between the paddings, and `find` adds the left and top
        // padding back. An item 600 wide with paddings 10 and 20 gets lines of 570, and layout x 0
        // is item x 10.
        const double width = item->width() - m_left - item->property("rightPadding").toDouble();
        m_layout.beginLayout();
        double y = 0;
        // Each line takes the text that fits its width and is placed below the one before it. An
        // invalid line means that the text is used up.
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout.endLayout();
    }

    const QString &text() const { return m_text; }
    const QFont &font() const { return m_font; }

    // The box of `part`, found in the text from `from` on; null when it is not there.
    QRectF find(const QString &part, qsizetype *from = nullptr) const
    {
        // Without `from` the search starts at the beginning. With it, the search starts where the
        // last match ended, so parts are matched in logical order.
        const qsizetype at = m_text.indexOf(part, from ? *from : 0);
        if (at < 0)
            return {};
        // Moves past the match, so a repeated part is found at its next place. When nothing is
        // found the position stays as it was.
        if (from)
            *from = at + part.size();
        QRectF box;
        // A part can come back as several glyph runs, for instance where the font or the direction
        // changes inside it, so the box is the union of them all.
        for (const QGlyphRun &run : m_layout.glyphRuns(int(at), int(part.size())))
            box |= run.boundingRect();
        return m_item->mapRectToScene(box.translated(m_left, m_top));
    }

private:
    // Borrowed, not owned: `find` maps through it, so the item must outlive this object.
    QQuickItem *m_item;
    QString m_text;
    QFont m_font;
    QTextLayout m_layout;
    double m_left = 0;
    double m_top = 0;
};

// A part of a view: "name|text" is `text` in the item named `name`, plain "text" is in the
// row's own item.
struct Part
{
    QString item;
    QString text;
};

Part partOf(const QString &entry, const QString &mainItem)
{
    // Splits at the first bar only. "rateValue|7.8" gives item "rateValue" and text "7.8"; an
    // entry without a bar belongs whole to `mainItem`.
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {mainItem, entry};
    return {entry.left(bar), entry.mid(bar + 1)};
}

using Pairs = QList<QPair<QString, QString>>;

// The ink of `item` in the window between the scene rows y0 and y1: the window drawn with the
// item and without it. Its left and right ends in scene x, or null when nothing is drawn.
QPair<int, int> inkColumns(QQuickWindow *window, QQuickItem *item, double y0, double y1)
{
    const QImage with = window->grabWindow();
    const double opacity = item->opacity();
    // Opacity hides the item and its children yet leaves it in its layout, so nothing else moves
    // between the two pictures. Hiding it through `visible` could make a positioner close the gap,
    // and the shift would count as ink.
    item->setOpacity(0);
    QTest::qWait(30);
    const QImage without = window->grabWindow();
    // The caller's item gets its own opacity back, not 1, since it may have been drawn half
    // transparent.
    item->setOpacity(opacity);
    QTest::qWait(30);
    // Scene coordinates serve directly as pixel coordinates here. The box is cut to the picture,
    // so an item that reaches past the window reads no pixel outside it.
    const QRect box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                          .toAlignedRect()
                          .intersected(QRect(QPoint(0, 0), with.size()));
    // Both ends stay -1 when no pixel changed; the caller tests the right end for that.
    int left = -1;
    int right = -1;
    for (int y = std::max(box.top(), int(y0)); y <= std::min(box.bottom(), int(y1)); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor a = with.pixelColor(x, y);
            const QColor b = without.pixelColor(x, y);
            // The three channel differences are added, so faint edges drop out. From (16,16,16) to
            // (40,40,40) the sum is 72 and counts as ink; to (30,30,30) it is 42 and does not.
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60) {
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
        }
    return {left, right};
}

// The shell over a downloads queue, a taxonomy list that never answers and a title page's
// tray; the views of the table mount on it.
struct MixedScene
{
    // Declared before `scene`, because the registry set up there works on this engine and
    // notifier. Members are destroyed in reverse order, so these also outlive the bloc that points
    // at them.
    Downloads d;
    ShellScene scene;
    // Owns the mounted items. Declared last, so the items are destroyed before the scene whose
    // engine made them.
    std::vector<std::unique_ptr<QQuickItem>> mounted;

    MixedScene()
        : scene(
            [this](Locator &registry) {
                registry.downloadManagerBloc = std::make_unique<DownloadManagerBloc>(
                    DownloadManagerCalls::over(d.engine.get()), nullptr, &d.notifier);
                registry.downloadManagerBloc->start();
                // Called with the arguments of the page that opens, so each bloc gets its own.
                // Both calls finish at once with an empty list, which leaves the page with its
                // title and no posts.
                registry.makeTaxonomyPostsBloc = [](const TaxonomyPostsArgs &args) {
                    TaxonomyPostsCalls calls;
                    calls.getPostWithTaxonomy = [](QString, qint64, qint64, QString, QString, qint64,
                                                   int) -> QCoro::Task<DataState<QList<Post>>> {
                        co_return DataSuccess<QList<Post>>(QList<Post>{});
                    };
                    calls.getPosts = [](QString, qint64, qint64, QString, QString, QString, QString, QString, QString,
                                        int) -> QCoro::Task<DataState<QList<Post>>> {
                        co_return DataSuccess<QList<Post>>(QList<Post>{});
                    };
                    return std::make_unique<TaxonomyPostsBloc>(calls, args);
                };
            },
            QSize(1280, 800))
    { }

    // A component of the client's module laid over the page, right to left as the window.
    QQuickItem *mount(const QByteArray &qml, const QVariantMap &properties = {})
    {
        // The component may go when `mount` returns: the object it made lives on, held by
        // `mounted`.
        QQmlComponent component(scene.view.engine());
        // The URL places the fragment in the module's own directory, so relative names resolve as
        // they do for the module's files.
        component.setData("import QtQuick\nimport Velmora\n" + qml,
                          QUrl(QStringLiteral("qrc:/qt/qml/Velmora/mixed.qml")));
        // Properties are set during creation, so required ones are satisfied and bindings see them
        // from the start. On failure the errors are logged and the null result stops the test at
        // its check of `root`.
        QObject *made = component.createWithInitialProperties(properties);
        if (!made) {
            qWarning() << component.errorString();
            return nullptr;
        }
        auto *item = qobject_cast<QQuickItem *>(made);
        // This sets the visual parent only. It gives the item a place in the scene but no owner,
        // hence the unique_ptr below.
        item->setParentItem(scene.root());
        item->setZ(200);
        mounted.emplace_back(item);
        return item;
    }
};

} // namespace

class TestMixedDirection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }

    void lineIsolatesRuns_data()
    {
        // The rows fix the format of `MixedText::line`: a right-to-left mark in front sets the
        // direction of the line, and each left-to-right run stands between an isolate (U+2066) and
        // its end (U+2069). Persian stays bare, and an empty text gets no mark at all.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString rlm = QStringLiteral("\u200F");
        const auto ltr = [](const char *run) {
            return QStringLiteral("\u2066") + QString::fromUtf8(run) + QStringLiteral("\u2069");
        };
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("persian alone") << QStringLiteral("درام") << rlm + QStringLiteral("درام");
        QTest::newRow("latin alone") << QStringLiteral("sample") << rlm + ltr("sample");
        QTest::newRow("series title") << ninthWindow
                                      << rlm + ltr("The Ninth Window") + QStringLiteral(" - فصل اول - قسمت ")
                                             + ltr("E1");
        // A number and its unit share one isolate, space included. The brackets stay outside
        // because they enclose Persian as well, so "35%" and "1.1 MB" become separate runs.
        QTest::newRow("sizes with units")
            << QStringLiteral("35% (1.1 MB از 3.0 MB)")
            << rlm + ltr("35%") + QStringLiteral(" (") + ltr("1.1 MB") + QStringLiteral(" از ") + ltr("3.0 MB") + ")";
        // Here the brackets open and close within the Latin run, so they belong to it and the run
        // is not cut at "(build 5)".
        QTest::newRow("version with its brackets") << QStringLiteral("نسخه: 2.0.0-beta.3 (build 5)")
                                                   << rlm + QStringLiteral("نسخه: ") + ltr("2.0.0-beta.3 (build 5)");
        QTest::newRow("path on its own line")
            << QStringLiteral("خطا:\n/tmp/a b.db is bad") << rlm + QStringLiteral("خطا:\n") + ltr("/tmp/a b.db is bad");
        QTest::newRow("scale and count") << QStringLiteral("/10  (15k)") << rlm + ltr("/10  (15k)");
        QTest::newRow("colon stays with persian")
            << QStringLiteral("فیلم:abc") << rlm + QStringLiteral("فیلم:") + ltr("abc");
        QTest::newRow("sign before a number")
            << QStringLiteral("رده +18 است") << rlm + QStringLiteral("رده ") + ltr("+18") + QStringLiteral(" است");
        // A run that comes with its isolates is not wrapped a second time; only the mark in front
        // is added.
        QTest::newRow("already isolated")
            << QStringLiteral("رده: \u2066+18\u2069") << rlm + QStringLiteral("رده: \u2066+18\u2069");
        // A full stop at the end closes the Persian sentence. Inside the isolate it would be drawn
        // to the right of "Up" instead of at the left end of the line.
        QTest::newRow("full stop stays outside")
            << QStringLiteral("فیلم Up.") << rlm + QStringLiteral("فیلم ") + ltr("Up") + ".";
    }
    void lineIsolatesRuns()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(MixedText::line(text), shown);
    }

    // One view per row, with Latin-first service text. `order` lists parts in logical order:
    // each stands left of the one before, the first at the right. `together` lists pairs that
    // read left to right side by side (a number and its unit). `atStart`: the first part ends
    // at the item's right edge as drawn.
    void viewsReadFromTheRight_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<Pairs>("together");
        QTest::addColumn<bool>("atStart");
        // Shared by the tile and the tray, which show the same queued title. The separators are
        // left out, so only the order of the words is checked.
        const QStringList series{QStringLiteral("The Ninth Window"), QStringLiteral("فصل اول"), QStringLiteral("قسمت"),
                                 QStringLiteral("E1")};
        QTest::newRow("download tile") << QStringLiteral("tile") << QStringLiteral("tileTitle") << series
                                       << Pairs{{"The", "Ninth"}, {"Ninth", "Window"}} << true;
        QTest::newRow("tray row") << QStringLiteral("tray") << QStringLiteral("trayTitle") << series
                                  << Pairs{{"The", "Ninth"}} << true;
        QTest::newRow("update progress") << QStringLiteral("progress") << QStringLiteral("updateSizeText")
                                         << QStringList{"36%", "1.1 MB", QStringLiteral("از"), "3.0 MB"}
                                         << Pairs{{"1.1", "MB"}, {"3.0", "MB"}} << true;
        QTest::newRow("update version") << QStringLiteral("version") << QStringLiteral("updateVersionText")
                                        << QStringList{QStringLiteral("نسخه:"), "2.0.0-beta.3"}
                                        << Pairs{{"2.0.0", "-beta.3"}, {"beta.3", "(build 5)"}} << false;
        // The author and the date are two items. The prefix sends the second part to
        // `commentDate`, and the comparison works because both boxes are in scene coordinates.
        QTest::newRow("comment author") << QStringLiteral("comment") << QStringLiteral("commentAuthor")
                                        << QStringList{"sample", QStringLiteral("commentDate|همین حالا")} << Pairs{}
                                        << true;
        QTest::newRow("taxonomy title") << QStringLiteral("taxonomy") << QStringLiteral("taxonomyTitle")
                                        << QStringList{"Capital Actor"} << Pairs{{"Capital", "Actor"}} << true;
        QTest::newRow("error page path") << QStringLiteral("error") << QStringLiteral("errorText")
                                         << QStringList{QStringLiteral("خطا در اجرای برنامه:"), "/tmp"}
                                         << Pairs{{"/", "tmp"}, {"version", "2;"}} << false;
        QTest::newRow("player track menu")
            << QStringLiteral("tracks") << QStringLiteral("menuItemText")
            << QStringList{"English SDH", QStringLiteral("انگلیسی")} << Pairs{{"English", "SDH"}} << false;
        // With no `order` there is no first part, so `atStart` has to be false: that step reads
        // `order.first()`.
        QTest::newRow("title rate") << QStringLiteral("rate") << QStringLiteral("rateSuffix") << QStringList{}
                                    << Pairs{{"rateValue|7.8", "/10"}, {"/10", "(15k)"}} << false;
    }
    void viewsReadFromTheRight()
    {
        QFETCH(QString, view);
        QFETCH(QString, item);
        QFETCH(QStringList, order);
        QFETCH(Pairs, together);
        QFETCH(bool, atStart);

        MixedScene s;
        QQuickItem *root = nullptr;
        // Both views show the queue, so the entry goes in before either of them opens.
        if (view == "tile" || view == "tray") {
            s.scene.registry.downloadManagerBloc->enqueue(s.d.hanging(QStringLiteral("w.mkv")), ninthWindow, 7,
                                                          QString(), QStringLiteral("1080p"), QStringLiteral("2 KB"));
            if (view == "tile") {
                s.scene.go(QStringLiteral("/download-manager"));
                root = s.scene.root();
            } else {
                root = s.mount("PostDownloadsTray { x: 24; y: 200 }");
            }
        } else if (view == "progress") {
            UpdateDownloadState state;
            state.kind = UpdateDownloadKinds::Downloading;
            // 1153434 of 3145728 bytes is 1.1 MB of 3.0 MB and 36.67 %. The row expects "36%", so
            // the share is cut, not rounded.
            state.received = 1153434;
            state.total = 3145728;
            root = s.mount("UpdateProgressDialog { x: 340; y: 200; width: 600 }",
                           {{"download", QVariant::fromValue(state)}});
        } else if (view == "version") {
            root =
                s.mount("UpdateDialogCard { x: 340; y: 100; width: 600 }", {{"versionName", "2.0.0-beta.3 (build 5)"}});
        } else if (view == "comment") {
            const QVariantMap comment{{"id", 1},
                                      {"author", "sample"},
                                      {"date", QStringLiteral("همین حالا")},
                                      {"content", QStringLiteral("خوب بود")},
                                      {"hasSpoil", false},
                                      {"likes", 0},
                                      {"dislikes", 0},
                                      {"likesHighlighted", false},
                                      {"replies", QVariantList{}}};
            root = s.mount("CommentCard { x: 240; y: 200; width: 800 }", {{"modelData", comment}});
        } else if (view == "taxonomy") {
            s.scene.router().push(QStringLiteral("/taxonomy-posts"),
                                  QVariantMap{{"taxonomy", "actors"}, {"id", 511}, {"title", "Capital Actor"}});
            s.scene.settle();
            root = s.scene.item("taxonomyPostsScreen");
        } else if (view == "error") {
            root = s.mount(
                "ErrorPage { width: 1280; height: 800 }",
                {{"text", Bootstrap::errorPagePrefix()
                              + QStringLiteral("/tmp/run/velmora.db has version 2; this program reads version 1")}});
        } else if (view == "tracks") {
            QQuickItem *holder = s.mount("Item { anchors.fill: parent\n"
                                         "  PlayerAnchorMenu { anchorBox: Qt.rect(600, 400, 48, 48)\n"
                                         "    items: [\"English SDH - انگلیسی\"] } }");
            QVERIFY(holder);
            QMetaObject::invokeMethod(holder->findChild<QObject *>(QStringLiteral("playerAnchorMenu")), "open");
            // The search starts at the window's content item, so it also reaches menu entries that
            // are placed outside the holder.
            root = s.scene.view.contentItem();
        } else if (view == "rate") {
            const QVariantMap post{{"imdbRate", "7.8"},         {"voteSuffix", PostDetailsView::voteSuffix(15000)},
                                   {"isDetailsLoading", false}, {"hasDubbed", false},
                                   {"hasSubtitle", true},       {"timeText", ""}};
            // The outer Rectangle supplies the mirroring that the row inherits, and its alias lets
            // `view` be set as an initial property of the root.
            root = s.mount(
                "Rectangle { color: \"#101010\"; x: 240; y: 200; width: 800; height: 60\n"
                "  LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true\n"
                "  property alias view: meta.view\n"
                "  HeroMetaRow { id: meta; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter } }",
                {{"view", post}});
        }
        QVERIFY(root);
        // The views fill in asynchronously, so the item is looked up afresh at each try. It may
        // not exist at first, or may still have no text.
        QTRY_VERIFY_WITH_TIMEOUT(find(root, item) && find(root, item)->isVisible()
                                     && !find(root, item)->property("text").toString().isEmpty(),
                                 5000);
        s.scene.settle();
        QTest::qWait(100);
        Screenshots::save(s.scene.view.grabWindow(),
                          QStringLiteral("mixed-direction-") + QString(QTest::currentDataTag()).replace(' ', '-'));

        // Gives a null box both when the item is missing and when the text is not in it. Only
        // parts of the row's own item move the search position, since an index into another item's
        // text means nothing here.
        const auto boxOf = [&](const QString &entry, qsizetype *from) {
            const Part part = partOf(entry, item);
            QQuickItem *holder = find(root, part.item);
            if (!holder)
                return QRectF();
            return Glyphs(holder).find(part.text, part.item == item ? from : nullptr);
        };
        Glyphs main(find(root, item));
        const double space = QFontMetricsF(main.font()).horizontalAdvance(QLatin1Char(' '));
        const QString shown = main.text();

        qsizetype from = 0;
        QRectF before;
        for (const QString &entry : order) {
            const QRectF box = boxOf(entry, &from);
            QVERIFY2(!box.isNull(), qPrintable(entry + " not in " + shown));
            // Left and right are compared only on the same line, meaning centres less than half a
            // height apart. A part that wrapped or follows a line break has no such order. One
            // pixel of overlap is allowed.
            if (!before.isNull() && std::abs(box.center().y() - before.center().y()) < before.height() / 2)
                QVERIFY2(box.right() <= before.left() + 1,
                         qPrintable(QStringLiteral("%1 at %2..%3 is not left of the part before it at %4..%5 in \"%6\"")
                                        .arg(entry)
                                        .arg(box.left())
                                        .arg(box.right())
                                        .arg(before.left())
                                        .arg(before.right())
                                        .arg(shown)));
            before = box;
        }
        for (const auto &[left, right] : together) {
            // The position starts anew for each pair and carries from left to right within it. For
            // "3.0" and "MB" the search for "MB" begins after "3.0", so it finds the second unit
            // and not the one of "1.1".
            qsizetype at = 0;
            const QRectF a = boxOf(left, &at);
            const QRectF b = boxOf(right, &at);
            QVERIFY2(!a.isNull() && !b.isNull(), qPrintable(left + " / " + right + " not in " + shown));
            QVERIFY(std::abs(a.center().y() - b.center().y()) < a.height() / 2);
            const double gap = b.left() - a.right();
            // The upper limit leaves room for the two spaces in "/10  (15k)". With a space of 4 px
            // the gap may be at most 14 px, so a unit thrown to the far side of its number fails.
            QVERIFY2(gap >= -1 && gap <= 2.5 * space + 4,
                     qPrintable(QStringLiteral("%1 at %2..%3 and %4 at %5..%6 in \"%7\"")
                                    .arg(left)
                                    .arg(a.left())
                                    .arg(a.right())
                                    .arg(right)
                                    .arg(b.left())
                                    .arg(b.right())
                                    .arg(shown)));
        }
        if (atStart) {
            // As drawn: the first part ends where the item's ink ends, at the item's right.
            QQuickItem *text = find(root, item);
            qsizetype at = 0;
            const QRectF first = boxOf(order.first(), &at);
            // Only the rows of the first part are read, so in a wrapped text the ink of other
            // lines cannot stand in for it.
            const auto [inkLeft, inkRight] = inkColumns(&s.scene.view, text, first.top(), first.bottom());
            QVERIFY2(inkRight >= 0, "nothing drawn");
            const double itemRight =
                text->mapToScene(QPointF(text->width() - text->property("rightPadding").toDouble(), 0)).x();
            // The drawn ink must agree with the computed layout and with the item's edge. The
            // first ties the layout to what is really painted, the second catches text drawn at
            // the wrong side. Three pixels allow for the space beside a glyph.
            QVERIFY2(std::abs(inkRight - first.right()) <= 3 && std::abs(inkRight - itemRight) <= 3,
                     qPrintable(QStringLiteral("ink %1..%2, first part ends at %3, the item at %4")
                                    .arg(inkLeft)
                                    .arg(inkRight)
                                    .arg(first.right())
                                    .arg(itemRight)));
        }
    }
};

QTEST_MAIN(TestMixedDirection)
#include "test_mixed_direction.moc"
