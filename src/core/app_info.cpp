#include "core/app_info.h"

#include "config/app_settings.h"
#include "data/local/temp_db.h"

#include <QDesktopServices>
#include <QJSEngine>

AppInfo *AppInfo::create(QQmlEngine *, QJSEngine *)
{
    static AppInfo *info = new AppInfo();
    QJSEngine::setObjectOwnership(info, QJSEngine::CppOwnership);
    return info;
}

QString AppInfo::versionText() const { return AppSettings::versionText(); }

QUrl AppInfo::webUrl(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return url;
}

bool AppInfo::openSupportLink() const
{
    const QUrl url = webUrl(TempDb::supportLink());
    if (url.isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}
