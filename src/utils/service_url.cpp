#include "utils/service_url.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace ServiceUrl {

bool isWebUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString safe(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QString();
    return isWebUrl(QUrl(trimmed)) ? trimmed : QString();
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString forLog(const QString &text)
{
    // scheme "://" [user-info "@"] host-and-path [query or fragment]
    static const QRegularExpression address(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://)(?:[^\s/?#@]*@)?([^\s?#]*)(?:[?#]\S*)?)"));
    QString out = text;
    out.replace(address, QStringLiteral("\\1\\2"));
    return out;
}

} // namespace ServiceUrl
