// Log lines through the address rule: whatever the text, no address in it keeps a query, a
// fragment or a user part, and a secret placed there never reaches the line. Input: any
// text; its two halves (which may part a surrogate pair) also frame addresses that carry
// a secret.

#include "fuzz_support.h"

#include "utils/service_url.h"

#include <QRegularExpression>

namespace {

const QString kSecret = QStringLiteral("Zq9SecretToken");

// Every address-like run of the line: a scheme, "://" and what follows up to a blank.
void checkLine(const QString &line)
{
    static const QRegularExpression address(QStringLiteral(R"([A-Za-z][A-Za-z0-9+.\-]{0,31}://(\S*))"));
    for (auto it = address.globalMatch(line); it.hasNext();) {
        const QString rest = it.next().captured(1);
        FUZZ_CHECK_DETAIL(!rest.contains(QLatin1Char('?')) && !rest.contains(QLatin1Char('#')), line);
        FUZZ_CHECK_DETAIL(!rest.section(QLatin1Char('/'), 0, 0).contains(QLatin1Char('@')), line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::setUp();
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const QString line = ServiceUrl::forLog(text);
    checkLine(line);
    FUZZ_CHECK_DETAIL(ServiceUrl::forLog(line) == line, line);
    // Text with no address passes as it is (a lone surrogate aside, which becomes U+FFFD).
    if (!text.contains(QLatin1String("://")) && text.isValidUtf16())
        FUZZ_CHECK(line == text);

    const QString before = text.left(text.size() / 2);
    const QString after = text.mid(text.size() / 2);
    if (text.contains(kSecret))
        return 0;
    for (const QString &address :
         {QStringLiteral("https://cdn.example/p/a.jpg?sig=") + kSecret, QStringLiteral("http://h:8/x#") + kSecret,
          QStringLiteral("wss://") + kSecret + QStringLiteral(":pw@h/socket"),
          QStringLiteral("https://u:") + kSecret + QStringLiteral("@h?t=1")}) {
        const QString framed = ServiceUrl::forLog(before + address + QLatin1Char(' ') + after);
        checkLine(framed);
        FUZZ_CHECK_DETAIL(!framed.contains(kSecret), framed);
    }
    return 0;
}
