#pragma once
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <malloc.h>

// How far this process's resident memory rose over a stretch of a test: the kernel's
// high-water mark, reset at the start, over what was resident then.
class PeakMemory
{
public:
    PeakMemory() { restart(); }

    void restart()
    {
        // Memory freed earlier goes back to the system first, so that reusing it counts.
        malloc_trim(0);
        // "5" resets VmHWM to the current VmRSS (Linux 4.0 and later).
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        m_reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        m_startKiB = statusKiB(QStringLiteral("VmRSS"));
    }

    // False when the high-water mark could not be reset: the rise would be meaningless.
    bool valid() const { return m_reset && m_startKiB > 0; }
    double risenMiB() const { return double(statusKiB(QStringLiteral("VmHWM")) - m_startKiB) / 1024.0; }

    static qint64 statusKiB(const QString &field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(field),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

private:
    bool m_reset = false;
    qint64 m_startKiB = 0;
};
