/*
 * Judges an address by its text alone; neither the file nor the host is contacted.
 */
#include "platform/player_backend.h"

#include <QDir>
#include <QUrl>

bool PlayerBackend::isOpenable(const QString &address)
{
    // A path with a null character is refused, since C interfaces would cut it short there.
    if (address.startsWith(QLatin1Char('/')))
        return QDir::isAbsolutePath(address) && !address.contains(QChar(0));
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}
