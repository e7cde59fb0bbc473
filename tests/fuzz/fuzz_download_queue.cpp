// The stored download queue, as any earlier run or another writer may have left it: what
// decodes is written and read again with every field kept.

#include "fuzz_support.h"

#include "data/local/download_queue_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::setUp();
    QList<DownloadTask> first;
    try {
        first = DownloadQueueFile::decode(FuzzSupport::bytes(data, size));
    } catch (const std::exception &) {
        return 0; // the load keeps such a file aside
    }
    const QByteArray written = DownloadQueueFile::encode(first);
    QList<DownloadTask> second;
    try {
        second = DownloadQueueFile::decode(written);
    } catch (const std::exception &error) {
        FuzzSupport::fail("a written queue reads back", __FILE__, __LINE__, QString::fromUtf8(error.what()));
    }
    FUZZ_CHECK(second.size() == first.size());
    for (qsizetype i = 0; i < first.size(); ++i)
        FUZZ_CHECK_DETAIL(second.at(i).fields() == first.at(i).fields(),
                          QString::fromUtf8(written) + QStringLiteral(" from ")
                              + first.at(i).createdAt().toString(Qt::ISODateWithMs));
    FUZZ_CHECK(DownloadQueueFile::encode(second) == written);
    return 0;
}
