/*
 * Keeps the API address, its certificate pin and the socket address in static fields for the whole
 * process. An encrypted list passes the source check, is decrypted, then split and checked by
 * setData, and only then stored by set. Calling set directly skips all these checks. Until a list
 * is taken, the getters return empty strings and the pin is untrusted.
 */
#include "data/remote/server_list.h"

#include "config/app_settings.h"
#include "utils/aes_helper.h"
#include "utils/service_url.h"

#include <QStringList>
#include <QUrl>

namespace {
using ServiceUrl::isLoopbackHost;

// The API base: an http(s) address with a host, plain http only on a loopback host.
bool isUsableBase(const QString &text)
{
    // Strict parsing makes a malformed address invalid instead of quietly repairing it.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}
} // namespace

bool ServerList::s_pinTrusted = false;
QString ServerList::s_baseUrl;
QString ServerList::s_certificatePin;
QString ServerList::s_socketUrl;

QString ServerList::baseUrl() { return s_baseUrl; }
QString ServerList::certificatePin() { return s_certificatePin; }
QString ServerList::socketUrl() { return s_socketUrl; }
bool ServerList::pinTrusted() { return s_pinTrusted; }
QString ServerList::trustedPin() { return s_pinTrusted ? s_certificatePin : QString(); }
// Uses trustedPin, not certificatePin, so a pin stored as untrusted reaches the client as an empty
// string.
ApiOrigin ServerList::apiOrigin() { return {baseUrl(), trustedPin()}; }

bool ServerList::isTrustedListSource(const QUrl &listAddress)
{
    const QString scheme = listAddress.scheme().toLower();
    if (listAddress.host().isEmpty())
        return false;
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(listAddress.host()));
}

// The setting is read at each call, so a changed address counts at once. An empty one has no host
// and is refused.
bool ServerList::listSourceTrusted() { return isTrustedListSource(QUrl(AppSettings::serverListUrl())); }

bool ServerList::setData(const QString &plainText, bool pinTrusted)
{
    // Empty parts are kept, so "base;pin;" still has three parts and is taken with an empty socket
    // address, while "base;;socket" fails on its empty pin. The size test must come first, as it
    // guards the indexing after it.
    const QStringList parts = plainText.split(QLatin1Char(';'));
    if (parts.size() < 3 || parts.at(1).isEmpty() || !isUsableBase(parts.at(0)))
        return false;
    set(parts.at(0), parts.at(1), parts.at(2), pinTrusted);
    return true;
}

bool ServerList::setEncryptedData(const QString &encryptedText)
{
    // A list that may have come over plain http from elsewhere could name any API host.
    if (!listSourceTrusted())
        return false;
    static const AESHelper aesHelper; // key and IV come from the settings at each call
    return setData(aesHelper.decrypt(encryptedText), true);
}

void ServerList::set(const QString &baseUrl, const QString &certificatePin, const QString &socketUrl, bool pinTrusted)
{
    // The flag is replaced together with the pin it describes; setting one alone would carry trust
    // over to another pin.
    s_pinTrusted = pinTrusted;
    s_baseUrl = baseUrl;
    s_certificatePin = certificatePin;
    s_socketUrl = socketUrl;
}
