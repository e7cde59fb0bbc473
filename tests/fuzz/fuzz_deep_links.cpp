// The program's own links, as a start argument or a second start hands them over.

#include "fuzz_support.h"

#include "utils/deep_link.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::setUp();
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    if (DeepLink::isPaymentVerify(text))
        FUZZ_CHECK(QUrl(text.trimmed()).scheme().compare(QLatin1String("velmora"), Qt::CaseInsensitive) == 0);

    // Each line one argument after the program's own.
    QStringList arguments{QStringLiteral("velmora")};
    arguments += text.split(QLatin1Char('\n'));
    const QString link = DeepLink::launchLink(arguments);
    if (!link.isEmpty()) {
        FUZZ_CHECK(arguments.indexOf(link, 1) > 0);
        const QUrl url(link, QUrl::StrictMode);
        FUZZ_CHECK(url.isValid() && !url.scheme().isEmpty());
    }
    return 0;
}
