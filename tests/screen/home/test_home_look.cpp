// The home page as it looks, on the sample sections with made-up images: screenshots under
// Xvfb (OpenGL, so the rounded posters are clipped), wide and compact.
#include "../main/shell_scene.h"

#include "support/screenshots.h"

#include <QtCore/qelapsedtimer.h>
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
        const StartupData startup =
            StartupData::fromJson(Json::parse(fixture(QStringLiteral("startup.json")).toStdString()));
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

    // While the strip moves, a slide is drawn from a picture of itself: it must look as it
    // does at rest, where the picture shows and where the page colour covers it.
    void aMovingSlideLooksAsAtRest()
    {
        ShellScene scene(QSize(1360, 900));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = findShown(scene.root(), QStringLiteral("homeScreen")).value(0)));
        QQuickItem *slider = findShown(page, QStringLiteral("homeSlider")).value(0);
        QVERIFY(slider);
        const auto posterShown = [&] {
            QQuickItem *poster = findShown(slider, QStringLiteral("posterImage")).value(0);
            return poster && poster->property("status").toInt() == 1;
        };
        QTRY_VERIFY(posterShown());
        QTest::qWait(500);
        // The slide under the middle of the slider.
        const auto shownSlide = [&] {
            const QPointF middle = slider->mapToScene(QPointF(slider->width() / 2, slider->height() / 2));
            for (QQuickItem *slide : findShown(slider, QStringLiteral("homeSliderItem"))) {
                const QRectF box(slide->mapToScene(QPointF()), slide->size());
                if (box.contains(middle))
                    return slide;
            }
            return static_cast<QQuickItem *>(nullptr);
        };
        QQuickItem *slide = shownSlide();
        QVERIFY(slide);
        const QList<QPointF> spots{{8, 20},
                                   {slide->width() - 4, 20},
                                   {slide->width() * 0.3, slide->height() * 0.4},
                                   {slide->width() - 120, slide->height() - 140}};
        const qreal dpr = scene.view.devicePixelRatio();
        const auto colours = [&](const QImage &shot, QQuickItem *of) {
            QList<QRgb> out;
            for (const QPointF &spot : spots)
                out << shot.pixel((of->mapToScene(spot) * dpr).toPoint());
            return out;
        };
        const QList<QRgb> atRest = colours(scene.view.grabWindow(), slide);

        const qreal restX = slide->mapToScene(QPointF()).x();
        click(&scene.view, findShown(slider, QStringLiteral("sliderArrowPrevious")).value(0));
        // Caught between two places: moved by a fair part of its width, not all of it.
        // Read at every frame (QTRY's 50 ms steps can miss the whole slide on a busy machine).
        QElapsedTimer waited;
        waited.start();
        while (qAbs(slide->mapToScene(QPointF()).x() - restX) <= 120 && waited.elapsed() < 2000)
            QTest::qWait(1);
        const qreal movedBy = qAbs(slide->mapToScene(QPointF()).x() - restX);
        QVERIFY2(movedBy < slide->width() * 0.75, qPrintable(QString::number(movedBy)));
        const QImage moving = scene.view.grabWindow();
        Screenshots::save(moving, QStringLiteral("home_slide_moving"));
        const QList<QRgb> whileMoving = colours(moving, slide);
        int compared = 0;
        for (int i = 0; i < spots.size(); ++i) {
            const qreal x = slider->mapFromItem(slide, spots[i]).x();
            if (x < 0 || x >= slider->width())
                continue; // moved out of the slider
            ++compared;
            QVERIFY2(near(whileMoving[i], atRest[i], 24),
                     qPrintable(QStringLiteral("spot %1: %2 at rest, %3 moving")
                                    .arg(i)
                                    .arg(Screenshots::colourName(atRest[i]), Screenshots::colourName(whileMoving[i]))));
        }
        QVERIFY(compared >= 2);
    }
};

QTEST_MAIN(TestHomeLook)
#include "test_home_look.moc"
