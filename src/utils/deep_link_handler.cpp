#include "utils/deep_link_handler.h"

QCoro::Task<> DeepLinkHandler::init()
{
    co_return;
}
