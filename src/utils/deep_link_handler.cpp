#include "utils/deep_link_handler.h"

namespace {
bool s_ready = false;
}

QCoro::Task<> DeepLinkHandler::init()
{
    co_return;
}

void DeepLinkHandler::markReady() { s_ready = true; }

bool DeepLinkHandler::isReady() { return s_ready; }
