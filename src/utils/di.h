#pragma once
#include <QCoroTask>

// Fills the service registry in start-up order. Throws when a service cannot start
// (the start-up shows the error page then).
QCoro::Task<> setupLocator();
