#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Process-wide session and lookup state.
class TempDb : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static TempDb *instance();
    static TempDb *create(QQmlEngine *, QJSEngine *);

    // Sent with every API request; read when the request leaves.
    inline static QString apiKey;

private:
    explicit TempDb(QObject *parent = nullptr) : QObject(parent) {}
};
