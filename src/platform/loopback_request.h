#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// What the Google sign-in's loopback listener reads of a request and what it makes of it,
// apart from its sockets.
namespace LoopbackRequest {

// The most of a request that is read: its head must end within it.
constexpr qsizetype maxHead = 8 * 1024;

struct Head
{
    enum State {
        Partial, // no end of the head yet; more may come
        TooLarge, // the head does not end within maxHead bytes
        Complete,
    };
    State state = Partial;
    // A GET's target ("/path?query") as an address on 127.0.0.1; invalid for anything else.
    QUrl target;
};

// The head as far as `bytes` (what arrived so far, at most maxHead of them) goes.
Head readHead(const QByteArray &bytes);

// How the listener answers a complete request.
struct Verdict
{
    enum Kind {
        Start, // the one-time address: redirect to the consent page
        Callback, // this sign-in's redirect: the sign-in ends with `values`
        Other, // anything else: the failure page, and the sign-in goes on
    };
    enum Page { SignedIn, Cancelled, Failed };
    Kind kind = Other;
    Page page = Failed;
    QVariantMap values; // the callback's query
};

// `state` is this sign-in's; `startPath` the one-time path, "" once it has been used.
// A callback counts only with the state, error or code alike.
Verdict judge(const QUrl &target, const QString &state, const QString &startPath);

} // namespace LoopbackRequest
