#pragma once
// Shared by every fuzz target: the check that stops a run, the process set-up, and the
// rules every file name this program writes must keep.

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string_view>

namespace FuzzSupport {

[[noreturn]] inline void fail(const char *what, const char *file, int line, const QString &detail = {})
{
    std::fprintf(stderr, "%s:%d: check failed: %s %s\n", file, line, what, qPrintable(detail));
    std::abort();
}

// Once per process: a core application (timers, QObject), messages dropped (a fuzzer would
// spend its time printing them) and a time zone with half-hour offsets and a history of
// clock changes, unless TZ names another.
inline void setUp()
{
    static const bool done = [] {
        if (!std::getenv("TZ"))
            setenv("TZ", "Asia/Tehran", 1);
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtFatalMsg) {
                std::fprintf(stderr, "%s\n", qPrintable(text));
                std::abort();
            }
        });
        static int argc = 1;
        static char name[] = "velmora-fuzz";
        static char *argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        return true;
    }();
    (void)done;
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The first 8 bytes of an input as the seed of its cuts, and the rest.
inline quint64 takeSeed(QByteArray &input)
{
    quint64 seed = 0;
    for (qsizetype i = 0; i < 8 && i < input.size(); ++i)
        seed = (seed << 8) | uchar(input.at(i));
    input.remove(0, 8);
    return seed;
}

// `bytes` in pieces of 1 to `longest` bytes, as a network may deliver them; the lengths
// follow from `seed` alone, so an input replays the same.
inline QList<QByteArray> randomCuts(const QByteArray &bytes, quint64 seed, qsizetype longest)
{
    QList<QByteArray> pieces;
    quint64 x = seed | 1;
    for (qsizetype at = 0; at < bytes.size();) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Mostly short pieces, now and then a long one.
        const qsizetype limit = (x & 0x300) == 0 ? longest : std::min<qsizetype>(longest, 16);
        const qsizetype length = qsizetype((x >> 16) % quint64(limit)) + 1;
        pieces.append(bytes.mid(at, length));
        at += length;
    }
    return pieces;
}

// Unicode's Bidi_Control set, written out here apart from the code under test.
inline bool isBidiControl(char32_t c)
{
    switch (c) {
        case 0x061C:
        case 0x200E:
        case 0x200F:
        case 0x202A:
        case 0x202B:
        case 0x202C:
        case 0x202D:
        case 0x202E:
        case 0x2066:
        case 0x2067:
        case 0x2068:
        case 0x2069:
            return true;
        default:
            return false;
    }
}

// Why the name breaks a file-name rule, or "" when it keeps them all: not empty, not "." or
// "..", no "/" or NUL, no leading "." or ":", no control, Bidi_Control or format character (the
// zero-width non-joiner and joiner aside), no line or paragraph separator, at most 255 bytes of UTF-8.
inline QString fileNameFault(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("empty");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("a dot segment");
    if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char(':')))
        return QStringLiteral("leading . or :");
    if (name.toUtf8().size() > 255)
        return QStringLiteral("over 255 bytes");
    for (const char32_t c : name.toUcs4()) {
        if (c == U'/' || c == 0)
            return QStringLiteral("/ or NUL");
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            return QStringLiteral("control U+%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        if (isBidiControl(c))
            return QStringLiteral("bidi control U+%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        const QChar::Category category = QChar::category(c);
        if ((category == QChar::Other_Format && c != 0x200C && c != 0x200D) || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return QStringLiteral("hidden U+%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
    return {};
}

} // namespace FuzzSupport

#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            FuzzSupport::fail(#cond, __FILE__, __LINE__);                                                              \
    } while (0)
#define FUZZ_CHECK_DETAIL(cond, detail)                                                                                \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            FuzzSupport::fail(#cond, __FILE__, __LINE__, detail);                                                      \
    } while (0)
#define FUZZ_CHECK_NAME(name)                                                                                          \
    do {                                                                                                               \
        const QString fault_ = FuzzSupport::fileNameFault(name);                                                       \
        if (!fault_.isEmpty())                                                                                         \
            FuzzSupport::fail("file-name rules", __FILE__, __LINE__, fault_ + QStringLiteral(": ") + (name));          \
    } while (0)
