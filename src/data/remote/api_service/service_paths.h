#pragma once
#include "config/dio_helper.h"

#include <QString>

// Pieces of request paths and query values shared by the REST services.
namespace ServicePaths {
// An id or number in decimal.
inline QString number(qint64 value) { return QString::number(value); }
// A text argument as one encoded path segment.
inline QString segment(const QString &argument) { return encodePathSegment(argument); }
} // namespace ServicePaths
