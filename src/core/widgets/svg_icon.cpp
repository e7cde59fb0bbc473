/*
 * Turns an SVG resource into an image of the item's size and draws it. setSource() maps the
 * address to a resource path and parses the asset at once, so validity is known before painting;
 * paint() then takes the image from a cache or has it rendered. Both caches are static and shared
 * by all icons: parsed assets stay for the whole run, while rendered images give way to newer
 * ones.
 */
#include "core/widgets/svg_icon.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <QtMath>

#include <memory>

namespace {
// Only the module's own assets: qrc: addresses or resource paths.
QString resourcePath(const QUrl &url)
{
    // qrc:/a/b.svg has the path /a/b.svg and becomes :/a/b.svg, the form QFile opens.
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    if (url.scheme().isEmpty() && url.path().startsWith(QLatin1String(":/")))
        return url.path();
    // Other schemes, such as file or http, end as an empty path, which setSource() treats as
    // invalid.
    return QString();
}

// Grids make the same few icons by the hundred: each asset is parsed once, and each drawn
// size, colour and direction rendered once. The assets are read-only resources, so nothing
// goes stale. GUI thread only.
std::shared_ptr<QSvgRenderer> parsedAsset(const QString &path)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> parsed;
    const auto found = parsed.constFind(path);
    // A hit may hold a null pointer from an earlier failure, so callers must test the result.
    if (found != parsed.cend())
        return *found;
    std::shared_ptr<QSvgRenderer> renderer;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray svg = file.readAll();
        if (!svg.isEmpty()) {
            renderer = std::make_shared<QSvgRenderer>(svg);
            if (!renderer->isValid())
                renderer.reset();
        }
    }
    parsed.insert(path, renderer); // a missing or broken asset is remembered too
    return renderer;
}

QImage renderedAsset(const QString &path, QSizeF size, qreal dpr, const QColor &color, bool mirror)
{
    // Each insert has the default cost of 1, so the limit counts images, not bytes.
    static QCache<QString, QImage> rendered(256);
    // The key must name everything that changes the pixels. A mirrored red :/a.svg of 24 by 24 at
    // ratio 2 gives ":/a.svg|24x24@2|#ffff0000|m".
    const QString key = path + QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x')
                        + QString::number(size.height()) + QLatin1Char('@') + QString::number(dpr) + QLatin1Char('|')
                        + (color.isValid() ? color.name(QColor::HexArgb) : QString())
                        + (mirror ? QStringLiteral("|m") : QString());
    if (const QImage *image = rendered.object(key))
        return *image;
    const std::shared_ptr<QSvgRenderer> renderer = parsedAsset(path);
    if (!renderer)
        return QImage();
    // Rounded up so that a fractional size keeps its last edge: 24.5 at ratio 1.5 is 36.75, so 37
    // pixels.
    QImage image(QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in logical units, so the box below is the plain size.
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    const QRectF box(QPointF(0, 0), size);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer->render(&p, box);
        if (color.isValid()) {
            // SourceIn takes the colour from the fill and the alpha from what is already drawn, so
            // the shapes are tinted and the background stays transparent.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(box, color);
        }
    }
    if (mirror)
        image = image.mirrored(true, false);
    // The cache owns this copy, which shares its pixels with the returned image until one of them
    // is changed.
    rendered.insert(key, new QImage(image));
    return image;
}
} // namespace

SvgIcon::SvgIcon(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void SvgIcon::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    m_path = resourcePath(source);
    m_valid = !m_path.isEmpty() && parsedAsset(m_path) != nullptr;
    update();
    Q_EMIT sourceChanged();
}

void SvgIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void SvgIcon::setMirror(bool mirror)
{
    if (m_mirror == mirror)
        return;
    m_mirror = mirror;
    update();
    Q_EMIT mirrorChanged();
}

void SvgIcon::paint(QPainter *painter)
{
    if (!m_valid || width() <= 0 || height() <= 0)
        return;
    // An item outside a window has no ratio to ask for and is drawn at 1.
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QImage image = renderedAsset(m_path, size(), dpr, m_color, m_mirror);
    if (!image.isNull())
        painter->drawImage(QRectF(0, 0, width(), height()), image);
}
