#include "utils/service_url.h"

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

} // namespace ServiceUrl
