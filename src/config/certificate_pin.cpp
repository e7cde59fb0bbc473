/*
 * Decides whether a certificate that failed validation may still be used, by comparing its public
 * key with a pin. acceptsBadCertificate checks the host first, then has sha256SpkiPinBase64 hash
 * the key and base64FingerprintEquals compare the result with the pin. An unreadable certificate
 * gives an empty digest, which ends in refusal.
 */
#include "config/certificate_pin.h"

#include <QCryptographicHash>
#include <openssl/x509.h>

namespace CertificatePin {

bool acceptsBadCertificate(const QSslCertificate &certificate, const QString &host, const QString &apiHost,
                           const QString &pin)
{
    if (host.isEmpty() || host.compare(apiHost, Qt::CaseInsensitive) != 0)
        return false;
    const QString digest = sha256SpkiPinBase64(certificate.toDer());
    const QString expected = QString(pin).remove(QStringLiteral("sha256/")).trimmed();
    // Two empty texts would compare as equal, so both are ruled out first.
    if (digest.isEmpty() || expected.isEmpty())
        return false;
    return base64FingerprintEquals(digest, expected);
}

QString sha256SpkiPinBase64(const QByteArray &certificateDer)
{
    if (certificateDer.isEmpty())
        return QString();
    // d2i_X509 advances the pointer it is given, hence a separate cursor.
    const auto *cursor = reinterpret_cast<const unsigned char *>(certificateDer.constData());
    X509 *x509 = d2i_X509(nullptr, &cursor, long(certificateDer.size()));
    if (!x509)
        return QString();
    unsigned char *spki = nullptr;
    // With spki null, OpenSSL allocates the buffer, which must go back through OPENSSL_free; the
    // X509_PUBKEY still belongs to x509 and is not freed separately.
    const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(x509), &spki);
    QString digest;
    if (length > 0 && spki) {
        const QByteArray der(reinterpret_cast<const char *>(spki), length);
        digest = QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toBase64());
    }
    OPENSSL_free(spki);
    X509_free(x509);
    return digest;
}

std::optional<QByteArray> strictBase64Decode(const QString &text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool alphabet =
            (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
        if (c == u'=') {
            ++padding;
            continue;
        }
        if (!alphabet || padding > 0) // nothing may follow padding
            return std::nullopt;
    }
    if (padding > 2)
        return std::nullopt;
    // "QR==" decodes to the byte 0x41, which encodes as "QQ==", so "QR==" is refused.
    const QByteArray decoded = QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64Encoding);
    // Canonical form only: unused bits of the last character must be zero.
    if (QString::fromLatin1(decoded.toBase64(QByteArray::Base64Encoding)) != text)
        return std::nullopt;
    return decoded;
}

bool base64FingerprintEquals(const QString &a, const QString &b)
{
    const std::optional<QByteArray> left = strictBase64Decode(a);
    const std::optional<QByteArray> right = strictBase64Decode(b);
    if (left && right)
        return *left == *right;
    // A computed digest always decodes strictly, so a pin that does not also differs from it as
    // text.
    return a == b;
}

} // namespace CertificatePin
