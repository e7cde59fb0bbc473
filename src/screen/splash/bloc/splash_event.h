#pragma once
#include <QtGlobal>

struct GetStartupData {};
struct StartAppUpdateDownload {};
struct AppUpdateDownloadProgress
{
    qint64 received = 0;
    qint64 total = 0;
};
struct ResetAppUpdateDownload {};
