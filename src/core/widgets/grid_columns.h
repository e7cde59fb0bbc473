#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Columns of a grid whose cells may be at most maxCell wide with gap between them: the
// smallest n with (width - (n - 1) * gap) / n <= maxCell, at least 1.
namespace GridColumns {
int count(double width, double maxCell, double gap);
// The width of one cell, the gap not included.
double cellWidth(double width, double maxCell, double gap);
// The cell with its gap, as a GridView of width + gap takes it: rounded down to 1/64 px, as
// the view counts floor((width + gap) / step) columns and an exact fit can fall just short.
double step(double width, double maxCell, double gap);
} // namespace GridColumns

class GridLayoutHelper : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(GridColumns)
    QML_SINGLETON

public:
    static GridLayoutHelper *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE int count(double width, double maxCell, double gap) const
    {
        return GridColumns::count(width, maxCell, gap);
    }
    Q_INVOKABLE double cellWidth(double width, double maxCell, double gap) const
    {
        return GridColumns::cellWidth(width, maxCell, gap);
    }
    Q_INVOKABLE double step(double width, double maxCell, double gap) const
    {
        return GridColumns::step(width, maxCell, gap);
    }

private:
    explicit GridLayoutHelper(QObject *parent = nullptr) : QObject(parent) { }
};
