// The child of the queue file's kill test: download_queue_writer <path> <k>
// announces version k on stdout, writes it, and goes on with k + 1 until it is killed.
// Announcing before writing means the file holds version k - 1 or version k whenever k
// was the last number announced.
#include "data/local/download_queue_file.h"
#include "queue_versions.h"

#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 1;
    DownloadQueueFile file(QString::fromLocal8Bit(argv[1]));
    for (qint64 k = QByteArray(argv[2]).toLongLong();; ++k) {
        const QByteArray line = QByteArray::number(k) + '\n';
        if (::write(STDOUT_FILENO, line.constData(), std::size_t(line.size())) != line.size())
            return 3;
        if (!file.save(queueVersion(k)))
            return 2;
    }
}
