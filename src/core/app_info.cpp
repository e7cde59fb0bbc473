/*
 * Gives QML one process-wide object that passes on the version text and opens the support link.
 */
#include "core/app_info.h"

#include "config/app_settings.h"
#include "data/local/temp_db.h"
#include "utils/service_url.h"

#include <QDesktopServices>
#include <QJSEngine>
#include <QUrl>

AppInfo *AppInfo::create(QQmlEngine *, QJSEngine *)
{
    static AppInfo *info = new AppInfo();
    QJSEngine::setObjectOwnership(info, QJSEngine::CppOwnership);
    return info;
}

QString AppInfo::versionText() const { return AppSettings::versionText(); }

bool AppInfo::openSupportLink() const
{
    const QString link = ServiceUrl::safe(TempDb::supportLink());
    if (link.isEmpty())
        return false;
    // True means the system accepted the address, not that the page loaded.
    return QDesktopServices::openUrl(QUrl(link));
}
