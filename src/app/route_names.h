#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The route names shared widgets open, kept beside the route table so that core/ names no
// page: a title card opens the title page, the back button falls back to home.
class RouteNames : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Routes)
    QML_SINGLETON
    Q_PROPERTY(QString home READ home CONSTANT)
    Q_PROPERTY(QString postDetails READ postDetails CONSTANT)

public:
    explicit RouteNames(QObject *parent = nullptr) : QObject(parent) { }

    static QString home() { return QStringLiteral("/main"); }
    static QString postDetails() { return QStringLiteral("/post-details"); }
};
