#pragma once
#include "support/fake_service.h"

#include <QFile>
#include <QMetaType>
#include <QRegularExpression>
#include <QTimer>

// A file host that breaks mid-film: the first request gets the answer of the whole file (its
// full Content-Length) but only the bytes before cutAt, then the connection closes. What comes
// after depends on how the host failed: gone (connections refused) or answering 503.
enum class AfterCut { Gone, Unavailable };
Q_DECLARE_METATYPE(AfterCut)

inline void installCutStream(FakeService &host, const QString &mediaFile, double cutAt, AfterCut after)
{
    QFile file(mediaFile);
    const QByteArray media = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const qint64 cut = qint64(double(media.size()) * cutAt);
    auto served = std::make_shared<bool>(false);
    host.setFallback([&host, media, cut, after, served](const FakeRequest &request) {
        if (*served) {
            if (after == AfterCut::Gone)
                return FakeAnswer::noAnswer();
            return FakeAnswer::text(503, "unavailable");
        }
        *served = true;
        if (after == AfterCut::Gone)
            QTimer::singleShot(0, &host, [&host] { host.close(); });
        static const QRegularExpression from(QStringLiteral("^bytes=(\\d+)-"));
        const QRegularExpressionMatch match =
            from.match(QString::fromLatin1(request.header("Range").value_or(QByteArray()).trimmed()));
        const qint64 first = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        const qint64 size = media.size();
        FakeAnswer answer = FakeAnswer::bytes(match.hasMatch() ? 206 : 200,
                                              media.mid(first, std::max<qint64>(0, cut - first)), "video/x-matroska");
        // The length of the whole answer, of which only a part comes.
        answer.noLength = true;
        answer.withHeader("Content-Length", QByteArray::number(size - first)).withHeader("Accept-Ranges", "bytes");
        if (match.hasMatch())
            answer.withHeader("Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(size - 1)
                                                   + '/' + QByteArray::number(size));
        return answer;
    });
}
