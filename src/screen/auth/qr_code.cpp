/*
 * Encodes the text once per change and keeps the image, so a repaint only scales it.
 */
#include "screen/auth/qr_code.h"

#include "platform/qr_image.h"

#include <QPainter>

QrCode::QrCode(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(false); }

void QrCode::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    m_image = qrImage(text);
    Q_EMIT textChanged();
    update();
}

void QrCode::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    const qreal side = qMin(width(), height());
    // The largest centred square: an item 300 wide and 200 high gives side 200 at x 50, y 0.
    const QRectF target((width() - side) / 2, (height() - side) / 2, side, side);
    painter->drawImage(target, m_image);
}
