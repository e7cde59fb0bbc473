#include "utils/di.h"

QCoro::Task<> setupLocator()
{
    co_return;
}
