#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Decrypts the server list: base64 (read loosely) of AES-256-CBC with PKCS#7 padding.
// The key and IV are deployment settings (32 and 16 bytes); this fixed-IV CBC without
// authentication matches what the service produces.
class AESHelper
{
public:
    // Key and IV from AppSettings, read at each call.
    AESHelper() = default;
    // A fixed key and IV (tests).
    AESHelper(QByteArray key, QByteArray iv) : m_key(std::move(key)), m_iv(std::move(iv)) { }

    // The plain text (malformed UTF-8 becomes U+FFFD), or "" on any error.
    QString decrypt(const QString &text) const;

    // Whitespace removed, "-"/"_" read as "+"/"/", missing "=" padding added, then
    // standard base64; none when that is no base64.
    static std::optional<QByteArray> decodeBase64Loose(const QString &text);

private:
    std::optional<QByteArray> m_key;
    std::optional<QByteArray> m_iv;
};
