/*
 * Builds the update download's states, each from a default one so that no field of an earlier
 * state lingers, and derives the progress figures and text from the byte counts.
 */
#include "screen/splash/bloc/splash_state.h"

#include "utils/app_update_helper.h"

#include <algorithm>

UpdateDownloadState UpdateDownloadState::downloading(qint64 received, qint64 total)
{
    UpdateDownloadState s;
    s.kind = UpdateDownloadKinds::Downloading;
    s.received = received;
    s.total = total;
    return s;
}

UpdateDownloadState UpdateDownloadState::ready(QString filePath, qint64 size)
{
    UpdateDownloadState s;
    s.kind = UpdateDownloadKinds::Ready;
    s.filePath = std::move(filePath);
    s.received = size;
    s.total = size;
    return s;
}

UpdateDownloadState UpdateDownloadState::error(QString message)
{
    UpdateDownloadState s;
    s.kind = UpdateDownloadKinds::Error;
    s.message = std::move(message);
    return s;
}

int UpdateDownloadState::percent() const
{
    // Keeps a ready file of size 0 at 100, where the test of total would give 0.
    if (kind == UpdateDownloadKinds::Ready)
        return 100;
    if (total < 1)
        return 0;
    // Multiplying first keeps the integer division useful: 50 of 200 gives 25, where 50 / 200
    // would be 0.
    return int(std::clamp<qint64>(received * 100 / total, 0, 100));
}

double UpdateDownloadState::barFraction() const
{
    const double fraction = total >= 1 ? qBound(0.0, double(received) / double(total), 1.0) : 0.0;
    // 1 of 1000 bytes is 0.001 and is raised to 0.02. An unknown total gives the same sliver.
    if (received > 0 && fraction < 0.02)
        return 0.02;
    return fraction;
}

QString UpdateDownloadState::sizeText() const
{
    const QString got = AppUpdateHelper::formatBytes(received);
    if (total < 1)
        return got;
    return QString::number(percent()) + QStringLiteral("% (") + got + QStringLiteral(" از ")
           + AppUpdateHelper::formatBytes(total) + QLatin1Char(')');
}
