#pragma once
#include <QString>

// What the user reads about a failure nothing more specific is known of.
inline QString genericErrorText() { return QStringLiteral("خطایی رخ داده است"); }
