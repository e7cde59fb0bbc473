/*
 * Turns the raw bytes of a browser's request into a target address, then sorts that address into
 * the start redirect, this sign-in's callback or anything else. Neither step keeps state, so
 * readHead can run again on the whole buffer whenever more bytes have arrived.
 */
#include "platform/loopback_request.h"

#include <QList>
#include <QUrlQuery>

namespace LoopbackRequest {

Head readHead(const QByteArray &bytes)
{
    const QByteArray view = bytes.left(maxHead);
    const qsizetype end = view.indexOf("\r\n\r\n");
    // A buffer of 8192 bytes without the blank line is already TooLarge, since later bytes would
    // not be looked at.
    if (end < 0)
        return {view.size() >= maxHead ? Head::TooLarge : Head::Partial, {}};
    const QList<QByteArray> line = view.left(view.indexOf("\r\n")).split(' ');
    const bool get = line.size() == 3 && line.at(0) == "GET" && line.at(1).startsWith('/');
    // Read as a path on this listener: a target such as "//host/" names no other host.
    return {Head::Complete, get ? QUrl::fromEncoded("http://127.0.0.1" + line.at(1), QUrl::StrictMode) : QUrl()};
}

Verdict judge(const QUrl &target, const QString &state, const QString &startPath)
{
    if (!target.isValid())
        return {};
    if (!startPath.isEmpty() && target.path() == startPath)
        return {Verdict::Start, Verdict::Failed, {}};
    const QUrlQuery query(target);
    // An empty state must be refused first: a request without the parameter reads as empty too and
    // would match.
    if (target.path() != QLatin1String("/") || state.isEmpty()
        || query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state)
        return {};
    const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    // An error outweighs a code sent along with it.
    const bool code = error.isEmpty() && !query.queryItemValue(QStringLiteral("code")).isEmpty();
    Verdict verdict{Verdict::Callback,
                    code                                      ? Verdict::SignedIn
                    : error == QLatin1String("access_denied") ? Verdict::Cancelled
                                                              : Verdict::Failed,
                    {}};
    const auto items = query.queryItems();
    for (const auto &[key, value] : items)
        verdict.values.insert(key, value);
    return verdict;
}

} // namespace LoopbackRequest
