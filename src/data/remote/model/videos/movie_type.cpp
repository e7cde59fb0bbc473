/*
 * Maps the movie versions to their names and JSON keys, and names back to versions. The two
 * spellings differ for one version: its name is "native_", its JSON key "native", so they aren't
 * interchangeable.
 */
#include "data/remote/model/videos/movie_type.h"

QString movieTypeName(MovieType type)
{
    switch (type) {
        case MovieType::dubbed:
            return QStringLiteral("dubbed");
        case MovieType::subtitle:
            return QStringLiteral("subtitle");
        case MovieType::native_:
            return QStringLiteral("native_");
        case MovieType::screen:
            return QStringLiteral("screen");
    }
    // Reached only by a value outside the four cases, which is then treated as subtitle.
    return QStringLiteral("subtitle");
}

QString movieTypeText(MovieType type) { return QStringLiteral("MovieType.") + movieTypeName(type); }

const char *movieTypeJsonKey(MovieType type)
{
    switch (type) {
        case MovieType::dubbed:
            return "dubbed";
        case MovieType::subtitle:
            return "subtitle";
        case MovieType::native_:
            return "native";
        case MovieType::screen:
            return "screen";
    }
    return "subtitle";
}

// The exact inverse of movieTypeName, case included: "native_" is found, while "native" gives
// nullopt.
std::optional<MovieType> movieTypeFromName(QStringView name)
{
    for (MovieType type : allMovieTypes) {
        if (name == movieTypeName(type))
            return type;
    }
    return std::nullopt;
}
