#include "data/remote/url_helper.h"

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
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}
} // namespace

bool UrlHelper::s_pinTrusted = false;
QString UrlHelper::s_baseUrl;
QString UrlHelper::s_certificatePin;
QString UrlHelper::s_socketUrl;

QString UrlHelper::baseUrl() { return s_baseUrl; }
QString UrlHelper::certificatePin() { return s_certificatePin; }
QString UrlHelper::socketUrl() { return s_socketUrl; }
bool UrlHelper::pinTrusted() { return s_pinTrusted; }
QString UrlHelper::trustedPin() { return s_pinTrusted ? s_certificatePin : QString(); }

bool UrlHelper::isTrustedListSource(const QUrl &listAddress)
{
    const QString scheme = listAddress.scheme().toLower();
    if (listAddress.host().isEmpty())
        return false;
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(listAddress.host()));
}

bool UrlHelper::listSourceTrusted() { return isTrustedListSource(QUrl(AppSettings::serverListUrl())); }

bool UrlHelper::setData(const QString &plainText, bool pinTrusted)
{
    const QStringList parts = plainText.split(QLatin1Char(';'));
    if (parts.size() < 3 || parts.at(1).isEmpty() || !isUsableBase(parts.at(0)))
        return false;
    set(parts.at(0), parts.at(1), parts.at(2), pinTrusted);
    return true;
}

bool UrlHelper::setEncryptedData(const QString &encryptedText)
{
    // A list that may have come over plain http from elsewhere could name any API host.
    if (!listSourceTrusted())
        return false;
    static const AESHelper aesHelper; // key and IV come from the settings at each call
    return setData(aesHelper.decrypt(encryptedText), true);
}

void UrlHelper::set(const QString &baseUrl, const QString &certificatePin, const QString &socketUrl, bool pinTrusted)
{
    s_pinTrusted = pinTrusted;
    s_baseUrl = baseUrl;
    s_certificatePin = certificatePin;
    s_socketUrl = socketUrl;
}
