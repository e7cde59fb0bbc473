/*
 * Decrypts base64 text with AES-256-CBC through OpenSSL and reads the result as UTF-8. decrypt
 * settles the key and IV, lets decodeBase64Loose produce the cipher bytes, then runs init, update
 * and final in that order. Each failed step returns an empty string, so callers cannot tell a
 * failure from an empty plain text.
 */
#include "utils/aes_helper.h"

#include "config/app_settings.h"

#include <memory>
#include <openssl/evp.h>

std::optional<QByteArray> AESHelper::decodeBase64Loose(const QString &text)
{
    QByteArray normal;
    normal.reserve(text.size() + 3);
    for (const QChar c : text.trimmed()) {
        if (c.isSpace())
            continue;
        // Checked before narrowing to char, which would turn U+0141 into "A".
        if (c.unicode() > 0x7f)
            return std::nullopt;
        const char ascii = char(c.unicode());
        normal.append(ascii == '-' ? '+' : ascii == '_' ? '/' : ascii);
    }
    // "YWI" has three characters, gets one "=" and decodes to "ab".
    while (normal.size() % 4 != 0)
        normal.append('=');
    auto decoded = QByteArray::fromBase64Encoding(normal, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

QString AESHelper::decrypt(const QString &text) const
{
    const QByteArray key = m_key ? *m_key : AppSettings::serverListKey().toUtf8();
    const QByteArray iv = m_iv ? *m_iv : AppSettings::serverListIv().toUtf8();
    // OpenSSL gets bare pointers without lengths, so a shorter key or IV would be read past its
    // end. Sizes count UTF-8 bytes, not characters.
    if (key.size() != 32 || iv.size() != 16)
        return {};
    const std::optional<QByteArray> cipher = decodeBase64Loose(text);
    // Padded CBC output is one or more whole 16-byte blocks.
    if (!cipher || cipher->isEmpty() || cipher->size() % 16 != 0)
        return {};

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        return {};
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                           reinterpret_cast<const unsigned char *>(key.constData()),
                           reinterpret_cast<const unsigned char *>(iv.constData()))
        != 1)
        return {};
    QByteArray plain(cipher->size() + 16, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    int written = 0;
    int tail = 0;
    if (EVP_DecryptUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char *>(cipher->constData()),
                          int(cipher->size()))
        != 1)
        return {};
    if (EVP_DecryptFinal_ex(ctx.get(), out + written, &tail) != 1)
        return {}; // bad padding
    // For 32 cipher bytes holding 20 of text, update writes 16 and final 4; the unused rest of the
    // buffer is cut off.
    plain.resize(written + tail);
    return QString::fromUtf8(plain);
}
