#pragma once
#include <QObject>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace MovieTypes {
Q_NAMESPACE
// The versions of a title, in index order; subtitle is the default.
enum class MovieType { dubbed, subtitle, native_, screen };
Q_ENUM_NS(MovieType)
} // namespace MovieTypes

using MovieType = MovieTypes::MovieType;

inline constexpr std::array<MovieType, 4> allMovieTypes{MovieType::dubbed, MovieType::subtitle, MovieType::native_,
                                                        MovieType::screen};

// The constant's name, as watch records store it ("native_" for the third).
QString movieTypeName(MovieType type);
// "MovieType." followed by the name.
QString movieTypeText(MovieType type);
// The download box's JSON key of that version's list ("native" for native_).
const char *movieTypeJsonKey(MovieType type);
// The type whose name is given; none for any other text.
std::optional<MovieType> movieTypeFromName(QStringView name);
