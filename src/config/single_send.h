#pragma once
#include <QByteArray>
#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;

// Requests that leave at most once. Qt's HTTP channel sends a request again on a new
// connection when the one it went on closes before an answer, and asks to rewind the body
// first. The body given here refuses that rewind once any of the request has been written,
// so such a reply ends in QNetworkReply::ContentReSendError instead of a second request. A
// request with a body whose connection was found closed before it was written still goes
// out, once. Every request carries a body for this, so a bodyless one goes out with
// Content-Length: 0; as nothing tells when such a request has left, it is never rewound.
namespace SingleSend {

// Sends method to request's address with body (which may be empty); the body's content
// type is the caller's to set. A redirect that Qt follows sends the body again.
QNetworkReply *send(QNetworkAccessManager *manager, QNetworkRequest request, const QByteArray &method, QByteArray body);

// True when the reply opened a connection for its request; false when it went on a
// connection kept alive from an earlier request.
bool openedConnection(const QNetworkReply *reply);

// True when the connection closed before an answer: the reply ended in a close, or in the
// refused second sending of its request.
bool closedUnanswered(const QNetworkReply *reply);

} // namespace SingleSend
