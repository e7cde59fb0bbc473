#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The installed program's own facts for pages, and the opening of outside links.
class AppInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

public:
    static AppInfo *create(QQmlEngine *, QJSEngine *);

    QString versionText() const;

    // Opens TempDb.supportLink in the browser when it is a web address; else nothing.
    Q_INVOKABLE bool openSupportLink() const;

private:
    explicit AppInfo(QObject *parent = nullptr) : QObject(parent) { }
};
