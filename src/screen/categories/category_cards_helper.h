#pragma once
#include "data/remote/model/videos/genre.h"
#include "screen/taxonomy_posts/taxonomy_posts_args.h"

#include <QColor>
#include <QObject>
#include <QRgb>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace CategoryCards {
// The colours of a genre card, by the card's position in the list (they repeat every 8).
struct Colours
{
    QRgb start;
    QRgb end;
    QRgb glow;
};
inline constexpr QRgb baseColor = 0xFF0F0F13; // under every card
Colours palette(int index);
// What a card opens: the genre's taxonomy list, titled with its name.
TaxonomyPostsArgs genreArgs(const Genre &genre);
} // namespace CategoryCards

class CategoryCardsHelper : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CategoryCards)
    QML_SINGLETON
    Q_PROPERTY(QColor baseColor READ baseColor CONSTANT)

public:
    static CategoryCardsHelper *create(QQmlEngine *, QJSEngine *);

    QColor baseColor() const { return QColor::fromRgba(CategoryCards::baseColor); }
    Q_INVOKABLE QColor startColor(int index) const { return QColor::fromRgba(CategoryCards::palette(index).start); }
    Q_INVOKABLE QColor endColor(int index) const { return QColor::fromRgba(CategoryCards::palette(index).end); }
    Q_INVOKABLE QColor glowColor(int index) const { return QColor::fromRgba(CategoryCards::palette(index).glow); }
    // A TaxonomyPostsArgs for a Genre; none for anything else.
    Q_INVOKABLE QVariant genreArgs(const QVariant &genre) const;

private:
    explicit CategoryCardsHelper(QObject *parent = nullptr) : QObject(parent) { }
};
