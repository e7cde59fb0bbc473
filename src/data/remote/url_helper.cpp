#include "data/remote/url_helper.h"

#include "utils/aes_helper.h"

#include <QStringList>

QString UrlHelper::s_baseUrl;
QString UrlHelper::s_certificatePin;
QString UrlHelper::s_socketUrl;

QString UrlHelper::baseUrl() { return s_baseUrl; }
QString UrlHelper::certificatePin() { return s_certificatePin; }
QString UrlHelper::socketUrl() { return s_socketUrl; }

bool UrlHelper::setData(const QString &plainText)
{
    const QStringList parts = plainText.split(QLatin1Char(';'));
    if (parts.size() < 3)
        return false;
    set(parts.at(0), parts.at(1), parts.at(2));
    return true;
}

bool UrlHelper::setEncryptedData(const QString &encryptedText)
{
    static const AESHelper aesHelper; // key and IV come from the settings at each call
    return setData(aesHelper.decrypt(encryptedText));
}

void UrlHelper::set(const QString &baseUrl, const QString &certificatePin, const QString &socketUrl)
{
    s_baseUrl = baseUrl;
    s_certificatePin = certificatePin;
    s_socketUrl = socketUrl;
}
