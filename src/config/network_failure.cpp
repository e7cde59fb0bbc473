/*
 * Turns Qt's network errors into a few kinds and each kind into a fixed text for the user.
 * describe() chains the two steps; the remaining functions word outcomes that have no kind of
 * their own.
 */
#include "config/network_failure.h"

namespace NetworkFailure {

Kind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::ProxyConnectionRefusedError:
            return Kind::refused;
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::ProxyConnectionClosedError:
        // A request refused a second sending after its connection closed unanswered.
        case QNetworkReply::ContentReSendError:
            return Kind::closed;
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::ProxyNotFoundError:
            return Kind::hostNotFound;
        // Qt ends a reply whose transfer time-out fired as cancelled.
        case QNetworkReply::TimeoutError:
        case QNetworkReply::ProxyTimeoutError:
        // A caller's cancellation and an abort over size carry this same code, so both must be
        // sorted out before asking here.
        case QNetworkReply::OperationCanceledError:
            return Kind::timedOut;
        case QNetworkReply::SslHandshakeFailedError:
            return Kind::tls;
        // Takes every code not listed above, NoError included, so callers should ask only after a
        // failure.
        default:
            return Kind::other;
    }
}

QString text(Kind kind)
{
    switch (kind) {
        case Kind::refused:
            return QStringLiteral("سرور اتصال را نپذیرفت");
        case Kind::closed:
            return QStringLiteral("اتصال با سرور قطع شد");
        case Kind::hostNotFound:
            return QStringLiteral("نشانی سرور پیدا نشد");
        case Kind::timedOut:
            return QStringLiteral("سرور در زمان مقرر پاسخ نداد");
        case Kind::tls:
            return QStringLiteral("اتصال امن با سرور برقرار نشد");
        // Leaves the switch for the general text below, which also serves a value outside the
        // enum.
        case Kind::other:
            break;
    }
    return QStringLiteral("ارتباط با سرور برقرار نشد");
}

QString describe(QNetworkReply::NetworkError error) { return text(kindOf(error)); }

QString statusText(int status) { return QStringLiteral("سرور با خطا پاسخ داد (%1)").arg(status); }

QString cancelledText() { return QStringLiteral("درخواست لغو شد"); }

QString tooLargeText() { return QStringLiteral("پاسخ سرور بیش از اندازه بزرگ است"); }

} // namespace NetworkFailure
