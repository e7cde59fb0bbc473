#pragma once
#include <QByteArray>
#include <QSslCertificate>
#include <QString>
#include <optional>

// The API host's certificate pin: a certificate that failed validation is accepted only on
// the API host and only when the SHA-256 digest of its public key matches the pin.
namespace CertificatePin {

// The bad-certificate decision for a certificate that failed validation on `host`. The pin
// is base64, with or without a "sha256/" prefix.
bool acceptsBadCertificate(const QSslCertificate &certificate, const QString &host, const QString &apiHost,
                           const QString &pin);
// base64 (with padding) of the SHA-256 of the certificate's DER SubjectPublicKeyInfo;
// "" when the bytes are no X.509 certificate.
QString sha256SpkiPinBase64(const QByteArray &certificateDer);
// Equal decoded bytes when both decode strictly, else equal texts.
bool base64FingerprintEquals(const QString &a, const QString &b);
// Standard alphabet, length a multiple of 4, "=" only as final padding, no other bytes.
std::optional<QByteArray> strictBase64Decode(const QString &text);

} // namespace CertificatePin
