#pragma once
#include <QCoroTask>

// Links of the velmora: scheme. Its set-up never fails the start.
class DeepLinkHandler
{
public:
    static QCoro::Task<> init();
};
