#pragma once
#include <QNetworkReply>
#include <QString>

// What the HTTP clients tell the user about a failed request: a fixed Persian text for each
// kind of network failure, never the network library's own English text.
namespace NetworkFailure {

enum class Kind { refused, closed, hostNotFound, timedOut, tls, other };

Kind kindOf(QNetworkReply::NetworkError error);
QString text(Kind kind);
// text(kindOf(error)).
QString describe(QNetworkReply::NetworkError error);
// A status outside 200-299 whose body said nothing: "سرور با خطا پاسخ داد (500)".
QString statusText(int status);
// A request the caller cancelled.
QString cancelledText();
// An answer past the size the client reads.
QString tooLargeText();

} // namespace NetworkFailure
