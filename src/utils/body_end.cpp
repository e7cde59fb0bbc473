#include "utils/body_end.h"

#include <QNetworkReply>
#include <QNetworkRequest>

bool BodyEnd::isProven(const QNetworkReply &reply)
{
    if (reply.hasRawHeader("Content-Length"))
        return true;
    if (reply.rawHeader("Transfer-Encoding").toLower().contains("chunked"))
        return true; // Qt fails a chunked body that closes before its last chunk
    return reply.attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
}
