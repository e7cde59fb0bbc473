#pragma once
#include <QImage>
#include <QString>

// The QR code of a text (8-bit mode, the lowest error correction, the smallest version
// that holds it), one black or white pixel per module, with no quiet zone. A null image
// when the text does not fit in a QR code (about 2.9 KB) or cannot be encoded.
QImage qrImage(const QString &text);
