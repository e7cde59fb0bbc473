#pragma once
#include <QByteArray>
#include <QString>

// A Content-Range header of a byte range answer: "bytes 0-99/200", "bytes 0-99/*" or
// "bytes */200".
struct ContentRange
{
    bool valid = false;
    qint64 start = -1; // -1 for "bytes */N"
    qint64 end = -1;
    qint64 total = -1; // -1 when "*"
};

ContentRange parseContentRange(const QByteArray &header);

// A 416 whose Content-Range ("bytes */N") says the file is `size` bytes long: a range from
// `size` is refused because nothing lies past it.
bool confirmsSize(int status, const ContentRange &range, qint64 size);

// What a transfer does with an answer, from its status and headers alone.
struct RangeVerdict
{
    enum Kind {
        Write, // the body goes to the file from `offset`
        AlreadyWhole, // the file on disk is already complete
        Restart, // the file changed on the server: fetch it again from byte 0
        Fail, // `failure` says why
    };
    Kind kind = Fail;
    qint64 offset = 0;
    qint64 total = 0; // the whole file's size when known, else the stored one
    qint64 end = -1; // the byte this answer's body must stop at, -1 when unknown
    QString failure;
};

// The answer to a request from byte `offset` (0: the whole file) of a file whose stored
// size is `storedTotal` (0: unknown). A 200 rewrites the file; a 206 must start at the
// offset asked for; a 416 saying the file is `offset` bytes long means it is complete. A
// changed total restarts once (`restarted` is set after that).
RangeVerdict judgeRangeAnswer(int status, const ContentRange &range, qint64 contentLength, qint64 offset,
                              qint64 storedTotal, bool restarted);
