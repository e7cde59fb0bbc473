// The lines a later start sends to the running client over its local socket, in the
// pieces the socket delivers them in, on their way to the link handler. Input: 8 bytes
// seeding the cuts, then the bytes sent.

#include "fuzz_support.h"

#include "platform/single_instance.h"
#include "utils/deep_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::setUp();
    QByteArray input = FuzzSupport::bytes(data, size);
    const quint64 seed = FuzzSupport::takeSeed(input);

    InstanceLineReader reader;
    QStringList messages;
    bool cutOff = false;
    for (const QByteArray &piece : FuzzSupport::randomCuts(input, seed, 256 * 1024)) {
        bool ok = true;
        messages += reader.take(piece, &ok);
        FUZZ_CHECK(reader.pending() <= InstanceLineReader::maxPending);
        if (!ok) {
            cutOff = true;
            break;
        }
    }

    // The messages are the stream's complete lines, trimmed, in order, however it is cut;
    // a peer cut off for a line too long has its earlier lines.
    QList<QByteArray> lines = input.split('\n');
    lines.removeLast(); // no end of line after it
    FUZZ_CHECK(messages.size() <= lines.size());
    FUZZ_CHECK(cutOff || messages.size() == lines.size());
    for (qsizetype i = 0; i < messages.size(); ++i) {
        FUZZ_CHECK(messages.at(i) == QString::fromUtf8(lines.at(i)).trimmed());
        FUZZ_CHECK(!messages.at(i).contains(QLatin1Char('\n')));
        // What the link handler does with each.
        if (DeepLink::isPaymentVerify(messages.at(i)))
            FUZZ_CHECK(messages.at(i).startsWith(QLatin1String("velmora:"), Qt::CaseInsensitive));
    }
    if (cutOff) {
        // Only a run longer than the bound without an end of line cuts a peer off.
        qsizetype longest = 0;
        for (const QByteArray &line : input.split('\n'))
            longest = std::max(longest, line.size());
        FUZZ_CHECK(longest > InstanceLineReader::maxPending);
    }
    return 0;
}
