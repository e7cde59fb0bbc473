#pragma once
#include <QtGlobal>

struct SplashGetStartupDataEvent
{ };
struct SplashStartAppUpdateDownloadEvent
{ };
struct SplashAppUpdateDownloadProgressEvent
{
    qint64 received = 0;
    qint64 total = 0;
    int generation = 0; // of the download that reported it; an ended one's reports are stale
};
struct SplashResetAppUpdateDownloadEvent
{ };
