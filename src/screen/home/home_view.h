#pragma once
#include "screen/home/slide_layout.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The home page's sections for QML, from TempDb.homeSections: the drawable ones only (a
// slider or a row with posts, a featured block), each a map with its "kind" ("slider",
// "single" or "list") and the values its view draws. Re-read on every new section list.
class HomeView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)

public:
    static HomeView *create(QQmlEngine *, QJSEngine *);

    QVariantList sections() const;

    Q_INVOKABLE SlideLayout slideLayout(double width, double height) const;
    // The genre names of a Post over TempDb.genres, at most limit of them.
    Q_INVOKABLE QStringList genreNames(const QVariant &post, int limit) const;
    Q_INVOKABLE int dotJumpSteps(int current, int target, int count) const;

signals:
    void sectionsChanged();

private:
    explicit HomeView(QObject *parent = nullptr);
};
