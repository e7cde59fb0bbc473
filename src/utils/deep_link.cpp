/*
 * Classifies links by their parsed parts and picks a start link from the arguments, keeping no
 * state.
 */
#include "utils/deep_link.h"

#include <QUrl>

namespace DeepLink {

bool isPaymentVerify(const QString &link)
{
    const QUrl url(link.trimmed());
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("velmora"))
        return false;
    const QString host = url.host().toLower();
    const QString path = url.path().toLower();
    if (host == QLatin1String("payment.verify"))
        return true;
    if (host == QLatin1String("payment") && path.split(QLatin1Char('/')).contains(QLatin1String("verify")))
        return true;
    return path == QLatin1String("/payment.verify") || path.endsWith(QLatin1String("payment.verify"))
           || path.contains(QLatin1String("payment/verify"));
}

QString launchLink(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // A plain file path or an option such as "--x" has no scheme and is passed over.
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            return arguments.at(i);
    }
    return {};
}

} // namespace DeepLink
