#include "data/local/post_type.h"

namespace PostTypes {

QString apiValue(PostType type)
{
    switch (type) {
    case PostType::movie:
        return QStringLiteral("movies");
    case PostType::series:
        return QStringLiteral("series");
    case PostType::anime:
        return QStringLiteral("anime");
    case PostType::animation:
        return QStringLiteral("animations");
    }
    return {};
}

QString label(PostType type)
{
    switch (type) {
    case PostType::movie:
        return QStringLiteral("فیلم");
    case PostType::series:
        return QStringLiteral("سریال");
    case PostType::anime:
        return QStringLiteral("انیمه");
    case PostType::animation:
        return QStringLiteral("انیمیشن");
    }
    return {};
}

QString name(PostType type)
{
    switch (type) {
    case PostType::movie:
        return QStringLiteral("movie");
    case PostType::series:
        return QStringLiteral("series");
    case PostType::anime:
        return QStringLiteral("anime");
    case PostType::animation:
        return QStringLiteral("animation");
    }
    return {};
}

QString textForm(PostType type) { return QStringLiteral("PostType.") + name(type); }

QList<PostType> values() { return {PostType::movie, PostType::series, PostType::anime, PostType::animation}; }

} // namespace PostTypes
