#include "utils/download_completion_notifier.h"

QCoro::Task<> DownloadCompletionNotifier::init()
{
    co_return;
}
