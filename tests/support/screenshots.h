#pragma once
#include "support/fake_service.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>
#include <memory>

// Screenshots of the look tests and the made-up images they show. A test that includes this
// defines VELMORA_SCREENSHOT_DEFAULT_DIR; VELMORA_SCREENSHOT_DIR overrides it at run time.
namespace Screenshots {

inline QString dir()
{
    QString dir = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(VELMORA_SCREENSHOT_DEFAULT_DIR);
    QDir().mkpath(dir);
    return dir;
}

inline void save(const QImage &image, const QString &name)
{
    image.save(dir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A made-up poster: a diagonal gradient with a light band.
inline QByteArray posterPng(QColor from, QColor to, QSize size = QSize(300, 440))
{
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(0, size.height() * 2 / 3, size.width(), size.height() / 10), QColor(255, 255, 255, 70));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The image service of the look tests: every path answers with a made-up poster whose
// colours follow the path, so the images differ; "/bg-" paths are wide backgrounds. A test
// adds its own images over it.
inline std::unique_ptr<FakeService> imageService()
{
    std::unique_ptr<FakeService> service = FakeService::plain();
    service->setFallback([](const FakeRequest &request) {
        const uint seed = qHash(request.path);
        const QColor from = QColor::fromHsv(int(seed % 360), 170, 200);
        const QColor to = QColor::fromHsv(int((seed / 360) % 360), 200, 90);
        const QSize size = request.path.contains("/bg-") ? QSize(960, 540) : QSize(300, 440);
        return FakeAnswer::bytes(200, posterPng(from, to, size), "image/png");
    });
    return service;
}

inline bool near(QRgb seen, QRgb wanted, int tolerance = 3)
{
    return qAbs(qRed(seen) - qRed(wanted)) <= tolerance && qAbs(qGreen(seen) - qGreen(wanted)) <= tolerance
           && qAbs(qBlue(seen) - qBlue(wanted)) <= tolerance;
}

inline QString colourName(QRgb c) { return QColor(c).name(); }

} // namespace Screenshots
