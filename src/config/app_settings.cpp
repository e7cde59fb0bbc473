/*
 * Answers each deployment setting from the environment at the moment of the call, falling back to
 * a constant compiled into the program. Nothing is cached here, so a changed variable shows in the
 * next call. The version text and build number skip the environment and come from the build alone.
 */
#include "config/app_settings.h"

#include "build_config.h"

#include <QtGlobal>

namespace {
QString setting(const char *name, const char *fallback)
{
    // A variable that is set but empty still wins, so it replaces the default with an empty
    // string.
    if (qEnvironmentVariableIsSet(name))
        return qEnvironmentVariable(name);
    return QString::fromUtf8(fallback);
}
} // namespace

namespace AppSettings {
QString serverListUrl() { return setting("VELMORA_SERVER_LIST_URL", VELMORA_DEFAULT_SERVER_LIST_URL); }
QString serverListId() { return setting("VELMORA_SERVER_LIST_ID", VELMORA_DEFAULT_SERVER_LIST_ID); }
QString serverListKey() { return setting("VELMORA_SERVER_LIST_KEY", VELMORA_DEFAULT_SERVER_LIST_KEY); }
QString serverListIv() { return setting("VELMORA_SERVER_LIST_IV", VELMORA_DEFAULT_SERVER_LIST_IV); }
QString googleClientId() { return setting("VELMORA_GOOGLE_CLIENT_ID", VELMORA_DEFAULT_GOOGLE_CLIENT_ID); }
QString googleClientSecret() { return setting("VELMORA_GOOGLE_CLIENT_SECRET", VELMORA_DEFAULT_GOOGLE_CLIENT_SECRET); }
QString supportHandle() { return setting("VELMORA_SUPPORT_HANDLE", VELMORA_DEFAULT_SUPPORT_HANDLE); }
QString supportTelegramUrl() { return setting("VELMORA_SUPPORT_TELEGRAM_URL", VELMORA_DEFAULT_SUPPORT_TELEGRAM_URL); }
QString supportBaleUrl() { return setting("VELMORA_SUPPORT_BALE_URL", VELMORA_DEFAULT_SUPPORT_BALE_URL); }
// QStringLiteral needs the macro to expand to a string literal.
QString versionText() { return QStringLiteral(VELMORA_VERSION_TEXT); }
int buildNumber() { return VELMORA_BUILD_NUMBER_VALUE; }
} // namespace AppSettings
