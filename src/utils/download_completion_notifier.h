#pragma once
#include <QCoroTask>

// Desktop notice when a download completes. Its set-up never fails the start.
class DownloadCompletionNotifier
{
public:
    static QCoro::Task<> init();
};
