#pragma once
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The look of a card's parts, for QML.
namespace Top250Look {
struct Badge
{
    int width = 32;
    int fontSize = 20;
    double letterSpacing = 0;

    bool operator==(const Badge &) const = default;
};
// The rank badge by rank: below 10, 10 to 99, 100 and above.
Badge badgeFor(int rank);
// 3 columns from 1400 px, 2 from 900 px, else 1.
int columnsFor(double width);
} // namespace Top250Look

class Top250Rules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Top250Rules(QObject *parent = nullptr) : QObject(parent) { }

    Q_INVOKABLE int columns(double width) const { return Top250Look::columnsFor(width); }
    // {width, fontSize, letterSpacing}
    Q_INVOKABLE QVariantMap badge(int rank) const;
    // Up to 4 genre names of the post; genres is TempDb.genres, passed so bindings follow it.
    Q_INVOKABLE QStringList genreNames(const QVariant &post, const QVariantList &genres) const;
};
