// Runs a fuzz target over files instead of under the fuzzer: its seeds and every input that
// once failed (the folders compiled in, or those named on the command line). Any failed
// check aborts, so a fault that comes back fails the test.

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    QStringList folders;
    for (int i = 1; i < argc; ++i)
        folders.append(QString::fromLocal8Bit(argv[i]));
    if (folders.isEmpty())
        folders = QStringLiteral(VELMORA_FUZZ_INPUTS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    int replayed = 0;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        if (!dir.exists())
            continue; // a target with no finding yet has no findings folder
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::fprintf(stderr, "%s\n", qPrintable(file.fileName()));
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
            ++replayed;
        }
    }
    if (replayed == 0) {
        std::fprintf(stderr, "no input found in %s\n", qPrintable(folders.join(QLatin1Char(' '))));
        return 1;
    }
    return 0;
}
