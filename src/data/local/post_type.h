#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The catalogue's archive kinds, in their fixed order (positions 0 to 3).
namespace PostTypes {
Q_NAMESPACE
QML_NAMED_ELEMENT(PostType)

enum class PostType { movie, series, anime, animation };
Q_ENUM_NS(PostType)

// What archive requests send as the archive type or type filter.
QString apiValue(PostType type);
// The kind's name for people; carried, not shown.
QString label(PostType type);
// The constant's name, "movie" …
QString name(PostType type);
// "PostType.<name>": a text form for logs and tests, never sent to the service.
QString textForm(PostType type);
// All kinds in order.
QList<PostType> values();
} // namespace PostTypes

using PostType = PostTypes::PostType;
