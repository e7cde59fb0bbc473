// The server list as downloaded or stored: loose base64 of AES-256-CBC, then
// "base;pin;socket". Each input is also taken as a plain list and as bytes, to check that
// encryption and decryption, and the loose base64, give back what went in.

#include "fuzz_support.h"

#include "data/remote/server_list.h"
#include "support/crypto_fixture.h"
#include "utils/aes_helper.h"

#include <QUrl>

namespace {

// Key material of these runs only (the deployment's own never appears in the source).
const QByteArray kKey("fuzzfuzzfuzzfuzzfuzzfuzzfuzzfuzz");
const QByteArray kIv("0123456789abcdef");

void take(const QString &plain)
{
    const QStringList parts = plain.split(QLatin1Char(';'));
    if (!ServerList::setData(plain, false))
        return;
    FUZZ_CHECK(parts.size() >= 3);
    FUZZ_CHECK(ServerList::baseUrl() == parts.at(0) && ServerList::certificatePin() == parts.at(1)
               && ServerList::socketUrl() == parts.at(2));
    FUZZ_CHECK(!ServerList::certificatePin().isEmpty());
    const QUrl base(ServerList::baseUrl(), QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    FUZZ_CHECK(base.isValid() && !base.host().isEmpty());
    FUZZ_CHECK(scheme == QLatin1String("https")
               || (scheme == QLatin1String("http") && ServerList::isTrustedListSource(base)));
    FUZZ_CHECK(ServerList::trustedPin().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::setUp();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    const AESHelper aes(kKey, kIv);

    take(aes.decrypt(text));
    take(text);

    // Encrypted, the text decrypts to itself; text that is no valid UTF-8 comes back with
    // U+FFFD, as QString::fromUtf8 reads it.
    const QString cipher = encryptServerList(text, kKey, kIv);
    FUZZ_CHECK(!cipher.isEmpty());
    FUZZ_CHECK(aes.decrypt(cipher) == text || text.isEmpty());
    // The loose base64 reads the standard and the URL-safe forms, with or without padding.
    const std::optional<QByteArray> decoded = AESHelper::decodeBase64Loose(QString::fromLatin1(bytes.toBase64()));
    FUZZ_CHECK(decoded && *decoded == bytes);
    const QByteArray urlSafe = bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const std::optional<QByteArray> decodedUrlSafe = AESHelper::decodeBase64Loose(QString::fromLatin1(urlSafe));
    FUZZ_CHECK(decodedUrlSafe && *decodedUrlSafe == bytes);
    return 0;
}
