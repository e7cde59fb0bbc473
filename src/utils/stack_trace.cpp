/*
 * Records at most 32 frames of the calling thread and joins their symbol strings with newlines; a
 * deeper stack is cut there.
 */
#include "utils/stack_trace.h"

#include <QStringList>
#include <cstdlib>
#include <execinfo.h>

QString stackTrace()
{
    void *frames[32];
    const int n = backtrace(frames, 32);
    char **symbols = backtrace_symbols(frames, n);
    QStringList lines;
    for (int i = 0; symbols && i < n; ++i)
        lines << QString::fromLocal8Bit(symbols[i]);
    free(symbols);
    return lines.join(QLatin1Char('\n'));
}
