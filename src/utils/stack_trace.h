#pragma once
#include <QString>

// The calling thread's stack, one frame a line, for the debug lines of failures.
QString stackTrace();
