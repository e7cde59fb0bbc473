/*
 * Turns plain text into encrypted base64 in one pass: UTF-8 bytes go through OpenSSL into a single
 * buffer, which is trimmed and encoded, and a failed check or cipher step gives an empty string
 * instead. A separate helper makes random keys and IVs.
 */
#include "crypto_fixture.h"

#include <QRandomGenerator>
#include <memory>
#include <openssl/evp.h>

QString encryptServerList(const QString &plain, const QByteArray &key32, const QByteArray &iv16)
{
    if (key32.size() != 32 || iv16.size() != 16)
        return {};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        return {};
    const auto *key = reinterpret_cast<const unsigned char *>(key32.constData());
    const auto *iv = reinterpret_cast<const unsigned char *>(iv16.constData());
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv) != 1)
        return {};
    const QByteArray in = plain.toUtf8();
    // Padding adds 1 to 16 bytes, so 16 spare ones suffice: 20 bytes of input become 32, and 32
    // become 48.
    QByteArray out(in.size() + 16, Qt::Uninitialized);
    int written = 0;
    int tail = 0;
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    if (EVP_EncryptUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char *>(in.constData()),
                          int(in.size()))
        != 1)
        return {};
    if (EVP_EncryptFinal_ex(ctx.get(), dst + written, &tail) != 1)
        return {};
    out.resize(written + tail);
    return QString::fromLatin1(out.toBase64());
}

QByteArray randomAlnum(int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray out;
    out.reserve(length);
    // The array's size counts its closing NUL; subtracting 1 leaves 62 characters, and bounded()
    // stays below that, giving indexes 0 to 61.
    for (int i = 0; i < length; ++i)
        out.append(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return out;
}
