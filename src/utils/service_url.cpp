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
    // scheme "://" [user-info "@"] host-and-path [query or fragment]. The user part runs to
    // the last "@" before the path, and the host and path stop where another address starts
    // (an address inside a path keeps none of its own user part either). A scheme has at
    // most 32 characters, so a long run of letters costs no more than a short one.
    static const QRegularExpression address(QStringLiteral(
        R"(([A-Za-z][A-Za-z0-9+.\-]{0,31}://)(?:[^\s/?#]*@)?((?:(?![A-Za-z][A-Za-z0-9+.\-]{0,31}://)[^\s?#])*)(?:[?#]\S*)?)"));
    QString out = text;
    // The expression matches nothing in text that is not valid UTF-16: a lone surrogate
    // (from a JSON escape, say) becomes U+FFFD first.
    if (!out.isValidUtf16()) {
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (out.at(i).isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
                ++i;
            else if (out.at(i).isSurrogate())
                out[i] = QChar::ReplacementCharacter;
        }
    }
    out.replace(address, QStringLiteral("\\1\\2"));
    return out;
}

} // namespace ServiceUrl
