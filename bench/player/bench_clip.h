#pragma once
// The clip a player benchmark plays: the path given as its first argument if there is one,
// else one of the test clips, made into dir by tests/support/make-clips. Empty when it could
// not be made.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

inline QString benchClip(int argc, char **argv, const QTemporaryDir &dir, const QString &name)
{
    const QString given = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!given.isEmpty())
        return given;
    const QString script = QStringLiteral(VELMORA_SOURCE_DIR "/tests/support/make-clips");
    if (QProcess::execute(QStringLiteral("bash"), {script, dir.path()}) != 0) {
        std::fprintf(stderr, "could not make the clip\n");
        return QString();
    }
    return dir.filePath(name);
}
