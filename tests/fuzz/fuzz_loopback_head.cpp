// The Google sign-in listener's request heads, as the browser or any other local program
// may send them, in the pieces the network cuts them into. Input: 8 bytes seeding the
// cuts, then the bytes sent.

#include "fuzz_support.h"

#include "platform/loopback_request.h"

#include <QUrlQuery>

namespace {

const QString kState = QStringLiteral("St4te_of-this-sign-in");
const QString kStart = QStringLiteral("/start/0neT1me");

// What the listener holds of a connection: at most maxHead bytes, read until the head is
// decided.
LoopbackRequest::Head readInPieces(const QList<QByteArray> &pieces, qsizetype *held)
{
    QByteArray head;
    for (const QByteArray &piece : pieces) {
        head += piece.left(LoopbackRequest::maxHead - head.size());
        FUZZ_CHECK(head.size() <= LoopbackRequest::maxHead);
        const LoopbackRequest::Head read = LoopbackRequest::readHead(head);
        if (read.state != LoopbackRequest::Head::Partial) {
            *held = head.size();
            return read;
        }
    }
    *held = head.size();
    return LoopbackRequest::readHead(head);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::setUp();
    QByteArray input = FuzzSupport::bytes(data, size);
    const quint64 seed = FuzzSupport::takeSeed(input);

    qsizetype held = 0;
    const LoopbackRequest::Head head = readInPieces(FuzzSupport::randomCuts(input, seed, 4096), &held);
    // However it is cut, the head reads as it does whole.
    const LoopbackRequest::Head whole = LoopbackRequest::readHead(input);
    FUZZ_CHECK(head.state == whole.state);
    FUZZ_CHECK(head.target == whole.target);
    const qsizetype end = input.indexOf("\r\n\r\n");
    const bool endsInTime = end >= 0 && end + 4 <= LoopbackRequest::maxHead;
    FUZZ_CHECK((head.state == LoopbackRequest::Head::Complete) == endsInTime);
    FUZZ_CHECK((head.state == LoopbackRequest::Head::TooLarge)
               == (!endsInTime && input.size() >= LoopbackRequest::maxHead));
    FUZZ_CHECK(head.state != LoopbackRequest::Head::TooLarge || held == LoopbackRequest::maxHead);
    if (head.state != LoopbackRequest::Head::Complete) {
        FUZZ_CHECK(!head.target.isValid());
        return 0;
    }
    if (head.target.isValid()) {
        // Only a path on this listener, never an address elsewhere.
        FUZZ_CHECK(head.target.scheme() == QLatin1String("http") && head.target.host() == QLatin1String("127.0.0.1"));
        FUZZ_CHECK(head.target.port() == -1 && head.target.userInfo().isEmpty()
                   && head.target.path().startsWith(QLatin1Char('/')));
        FUZZ_CHECK(input.startsWith("GET /"));
    }

    const LoopbackRequest::Verdict verdict = LoopbackRequest::judge(head.target, kState, kStart);
    const QUrlQuery query(head.target);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    switch (verdict.kind) {
        case LoopbackRequest::Verdict::Start:
            FUZZ_CHECK(head.target.path() == kStart);
            // Once used, the path is nothing special.
            FUZZ_CHECK(LoopbackRequest::judge(head.target, kState, QString()).kind != LoopbackRequest::Verdict::Start);
            break;
        case LoopbackRequest::Verdict::Callback:
            FUZZ_CHECK(head.target.path() == QLatin1String("/"));
            FUZZ_CHECK_DETAIL(state == kState, state);
            FUZZ_CHECK(verdict.values.contains(QStringLiteral("state")));
            if (verdict.page == LoopbackRequest::Verdict::SignedIn) {
                FUZZ_CHECK(!query.queryItemValue(QStringLiteral("code")).isEmpty());
                FUZZ_CHECK(query.queryItemValue(QStringLiteral("error")).isEmpty());
            }
            if (verdict.page == LoopbackRequest::Verdict::Cancelled)
                FUZZ_CHECK(query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded)
                           == QLatin1String("access_denied"));
            break;
        case LoopbackRequest::Verdict::Other:
            FUZZ_CHECK(verdict.values.isEmpty());
            break;
    }
    // Another sign-in's state never counts, nor does a sign-in without one.
    if (verdict.kind == LoopbackRequest::Verdict::Callback)
        FUZZ_CHECK(LoopbackRequest::judge(head.target, kState + QLatin1Char('x'), QString()).kind
                   != LoopbackRequest::Verdict::Callback);
    FUZZ_CHECK(LoopbackRequest::judge(head.target, QString(), QString()).kind == LoopbackRequest::Verdict::Other);
    return 0;
}
