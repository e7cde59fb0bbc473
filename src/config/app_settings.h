#pragma once
#include <QString>

// Deployment settings: the build gives the defaults, an environment variable of the
// same name overrides each one at run time. Values are never logged.
namespace AppSettings {
QString serverListUrl();
QString serverListId();
QString serverListKey();
QString serverListIv();
QString googleClientId();
QString googleClientSecret();
// The support account on the support page: its handle and its two messenger links.
QString supportHandle();
QString supportTelegramUrl();
QString supportBaleUrl();

QString versionText();
int buildNumber();
} // namespace AppSettings
