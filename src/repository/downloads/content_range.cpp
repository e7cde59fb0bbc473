#include "repository/downloads/content_range.h"

#include <limits>

ContentRange parseContentRange(const QByteArray &header)
{
    ContentRange range;
    const QByteArray value = header.trimmed();
    if (!value.startsWith("bytes "))
        return range;
    const QByteArray ranges = value.mid(6).trimmed();
    const qsizetype slash = ranges.indexOf('/');
    if (slash < 0)
        return range;
    const QByteArray span = ranges.left(slash).trimmed();
    const QByteArray total = ranges.mid(slash + 1).trimmed();
    bool ok = true;
    if (total != "*") {
        range.total = total.toLongLong(&ok);
        if (!ok || range.total < 0)
            return range;
    }
    if (span == "*") {
        range.valid = range.total >= 0;
        return range;
    }
    const qsizetype dash = span.indexOf('-');
    if (dash <= 0)
        return range;
    bool okStart = false;
    bool okEnd = false;
    range.start = span.left(dash).toLongLong(&okStart);
    range.end = span.mid(dash + 1).toLongLong(&okEnd);
    range.valid = okStart && okEnd && range.start >= 0 && range.end >= range.start
                  && (range.total < 0 || range.end < range.total);
    return range;
}

bool confirmsSize(int status, const ContentRange &range, qint64 size)
{
    return status == 416 && range.valid && range.start < 0 && range.total == size;
}

RangeVerdict judgeRangeAnswer(int status, const ContentRange &range, qint64 contentLength, qint64 offset,
                              qint64 storedTotal, bool restarted)
{
    RangeVerdict verdict;
    if (offset > 0 && confirmsSize(status, range, offset)) {
        verdict.kind = RangeVerdict::AlreadyWhole;
        return verdict;
    }
    if (status != 200 && status != 206) {
        verdict.failure = QStringLiteral("Unexpected status %1").arg(status);
        return verdict;
    }
    if (status == 200)
        offset = 0; // the range was ignored (or not asked for): the file is written anew
    if (status == 206) {
        // An end at the largest count leaves no room for the byte after it.
        if (!range.valid || range.start != offset || range.end == std::numeric_limits<qint64>::max()) {
            verdict.failure = QStringLiteral("range answer does not start at byte %1").arg(offset);
            return verdict;
        }
        if (range.total >= 0 && storedTotal > 0 && range.total != storedTotal && !restarted) {
            // A different file now: appending would corrupt it.
            verdict.kind = RangeVerdict::Restart;
            return verdict;
        }
    }
    verdict.kind = RangeVerdict::Write;
    verdict.offset = offset;
    if (status == 206) {
        // The total is the range's; Content-Length counts only this answer's bytes, and a
        // range that stops short leaves the file short (an error, kept for a resume).
        verdict.total = range.total >= 0 ? range.total : storedTotal;
        verdict.end = range.end + 1;
    } else {
        verdict.total = contentLength < 1 ? storedTotal : contentLength;
        verdict.end = contentLength < 1 ? -1 : contentLength;
    }
    return verdict;
}
