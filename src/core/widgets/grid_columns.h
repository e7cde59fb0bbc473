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
} // namespace GridColumns

class GridLayoutHelper : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(GridColumns)
    QML_SINGLETON

public:
    static GridLayoutHelper *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE int count(double width, double maxCell, double gap) const { return GridColumns::count(width, maxCell, gap); }
    Q_INVOKABLE double cellWidth(double width, double maxCell, double gap) const
    {
        return GridColumns::cellWidth(width, maxCell, gap);
    }

private:
    explicit GridLayoutHelper(QObject *parent = nullptr) : QObject(parent) {}
};
