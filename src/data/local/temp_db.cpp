#include "data/local/temp_db.h"

#include <QJSEngine>
#include <QQmlEngine>

TempDb *TempDb::instance()
{
    static TempDb *db = new TempDb();
    return db;
}

TempDb *TempDb::create(QQmlEngine *, QJSEngine *)
{
    TempDb *db = instance();
    QJSEngine::setObjectOwnership(db, QJSEngine::CppOwnership);
    return db;
}
