#pragma once

class QNetworkReply;

// Whether an answer's headers let its body's end be told from a cut: a Content-Length, a
// chunked body (its last chunk), or HTTP/2 (the stream's end). A body that ends only with
// the connection's close may have been cut there, even by a clean close. Once the reply has
// finished with no error, true means the body is whole as far as its length, if any, says.
namespace BodyEnd {

bool isProven(const QNetworkReply &reply);

} // namespace BodyEnd
