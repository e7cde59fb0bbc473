// The home page as it looks, on the sample sections with made-up images: screenshots under
// Xvfb (OpenGL, so the rounded posters are clipped), wide and compact.
#include "../main/shell_scene.h"

#include "support/screenshots.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {
using Screenshots::near;
} // namespace

class TestHomeLook : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> m_images;

private Q_SLOTS:
    void initTestCase()
    {
        prepareViews();
        m_images = Screenshots::imageService();
        QByteArray sections = fixture(QStringLiteral("home_sections.json"));
        sections.replace("http://127.0.0.1", m_images->origin().toUtf8());
        TempDb::setHomeSections(HomeSection::createFromJson(Json::parse(sections.toStdString())));
    }
    void init()
    {
        resetSession();
        const StartupData startup = StartupData::fromJson(Json::parse(fixture(QStringLiteral("startup.json")).toStdString()));
        TempDb::setGenres(startup.genres);
    }
    void cleanupTestCase() { TempDb::setHomeSections({}); }

    void look_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("name");
        QTest::newRow("wide") << QSize(1360, 1500) << "home_wide";
        QTest::newRow("compact") << QSize(780, 1500) << "home_compact";
    }
    void look()
    {
        QFETCH(QSize, size);
        QFETCH(QString, name);
        ShellScene scene(size);
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = findShown(scene.root(), QStringLiteral("homeScreen")).value(0)));
        QQuickItem *slide = findShown(page, QStringLiteral("homeSliderItem")).value(0);
        QVERIFY(slide);
        QTRY_VERIFY(!findShown(page, QStringLiteral("posterImage")).isEmpty());
        QTRY_COMPARE(findShown(page, QStringLiteral("posterImage")).value(0)->property("status").toInt(), 1);
        QTest::qWait(500); // the other images and fades
        const QImage shot = scene.view.grabWindow();
        Screenshots::save(shot, name);
        // The slide's right side is the page colour over the image; its left side shows it.
        const QPoint right = slide->mapToScene(QPointF(slide->width() - 4, 20)).toPoint();
        const QPoint left = slide->mapToScene(QPointF(8, 20)).toPoint();
        QVERIFY2(near(shot.pixel(right), 0xFF0B0B0D), qPrintable(Screenshots::colourName(shot.pixel(right))));
        QVERIFY2(!near(shot.pixel(left), 0xFF0B0B0D, 12), qPrintable(Screenshots::colourName(shot.pixel(left))));

        // The end of the page: the featured block and the trailing space.
        QQuickItem *list = findShown(page, QStringLiteral("homeList")).value(0);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QQuickItem *featured = nullptr;
        QTRY_VERIFY((featured = findShown(page, QStringLiteral("singleImage")).value(0)));
        QTRY_COMPARE(featured->property("status").toInt(), 1);
        QTest::qWait(300);
        Screenshots::save(scene.view.grabWindow(), name + QStringLiteral("_end"));
    }
};

QTEST_MAIN(TestHomeLook)
#include "test_home_look.moc"
