#pragma once
#include <QCoroTask>

// Links of the velmora: scheme. Its set-up never fails the start.
class DeepLinkHandler
{
public:
    static QCoro::Task<> init();
    // The splash has handed over, or a user has just signed in: a held link may be acted on.
    static void markReady();
    static bool isReady();
};
