// Content-Range headers and the verdict on a range answer. Input: a line
// "status offset storedTotal contentLength restarted", then the header.

#include "fuzz_support.h"

#include "repository/downloads/content_range.h"

#include <limits>

namespace {

// Reads a Content-Range header, checks the range it gives, and writes a valid one out to be read
// again. The range, valid or not, then goes with the numbers of the first line to
// judgeRangeAnswer, whose verdict is checked against the status and the range. A missing or
// unreadable number counts as 0.
qint64 number(const QList<QByteArray> &fields, int index)
{
    return index < fields.size() ? fields.at(index).toLongLong() : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::setUp();
    const QByteArray input = FuzzSupport::bytes(data, size);
    const qsizetype newline = input.indexOf('\n');
    const QList<QByteArray> fields = input.left(newline < 0 ? 0 : newline).split(' ');
    // Without a newline the whole input is the header and all the numbers are 0.
    const QByteArray header = newline < 0 ? input : input.mid(newline + 1);

    const ContentRange range = parseContentRange(header);
    if (range.valid) {
        FUZZ_CHECK(range.start >= 0 || (range.start == -1 && range.end == -1 && range.total >= 0));
        FUZZ_CHECK(range.end >= range.start);
        // A negative total stands for "*", an unknown size, which sets no bound on the end.
        FUZZ_CHECK(range.total < 0 || range.end < range.total);
        // Written out again, it reads the same.
        const QByteArray total = range.total < 0 ? QByteArray("*") : QByteArray::number(range.total);
        const QByteArray span =
            range.start < 0 ? QByteArray("*") : QByteArray::number(range.start) + '-' + QByteArray::number(range.end);
        const ContentRange again = parseContentRange("bytes " + span + '/' + total);
        FUZZ_CHECK(again.valid && again.start == range.start && again.end == range.end && again.total == range.total);
    }

    const int status = int(number(fields, 0));
    const qint64 offset = number(fields, 1);
    const qint64 storedTotal = number(fields, 2);
    const qint64 contentLength = number(fields, 3);
    const bool restarted = number(fields, 4) != 0;
    const RangeVerdict verdict = judgeRangeAnswer(status, range, contentLength, offset, storedTotal, restarted);
    FUZZ_CHECK(verdict.failure.isEmpty() == (verdict.kind != RangeVerdict::Fail));
    if (verdict.kind == RangeVerdict::Write) {
        FUZZ_CHECK(status == 200 || status == 206);
        if (status == 206) {
            FUZZ_CHECK(verdict.offset == range.start);
            // The body must stop after the range's last byte, past the offset it starts at.
            FUZZ_CHECK(verdict.end > verdict.offset);
            // The verdict's end is exclusive: a range of 0-99 ends at 100.
            FUZZ_CHECK(verdict.end == range.end + 1);
        } else {
            FUZZ_CHECK(verdict.offset == 0);
            // A whole body starts at 0, and its end is either -1 or at least 1, so 0 does not
            // pass.
            FUZZ_CHECK(verdict.end == -1 || verdict.end >= 1);
        }
    }
    return 0;
}
