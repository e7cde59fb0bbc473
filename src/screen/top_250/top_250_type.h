#pragma once
#include <QObject>
#include <QString>

namespace Top250Types {
Q_NAMESPACE
// The two ranked lists, in this order; fixed by the route.
enum class Top250Type { movies, series };
Q_ENUM_NS(Top250Type)
} // namespace Top250Types

using Top250Type = Top250Types::Top250Type;

// "Top250Type." followed by the constant's name.
QString top250TypeText(Top250Type type);
