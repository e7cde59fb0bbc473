/*
 * Encodes text with libqrencode and copies the resulting modules into a one-bit image.
 */
#include "platform/qr_image.h"

#include <qrencode.h>

#include <memory>

QImage qrImage(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return {};
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_L),
                                                         &QRcode_free);
    if (!code || code->width <= 0)
        return {};
    const int width = code->width;
    QImage image(width, width, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < width; ++y) {
        // The lowest bit of a module's byte is its colour, 1 for black; the other bits describe
        // its role and are masked off.
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (code->data[y * width + x] & 1) ? 1 : 0);
    }
    return image;
}
