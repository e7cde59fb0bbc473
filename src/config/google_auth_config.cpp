/*
 * Builds one Google OAuth client on first use, returns the same pointer from then on and counts
 * the set-ups.
 */
#include "config/google_auth_config.h"

#include "config/app_settings.h"

#include <QOAuth2AuthorizationCodeFlow>
#include <QUrl>

namespace {
int s_configured = 0;
}

QOAuth2AuthorizationCodeFlow *GoogleAuthConfig::signIn()
{
    // The static initializer runs once, even under concurrent first calls, so settings changed
    // later do not reach the flow.
    static QOAuth2AuthorizationCodeFlow *flow = [] {
        auto *f = new QOAuth2AuthorizationCodeFlow();
        f->setAuthorizationUrl(QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth")));
        f->setAccessTokenUrl(QUrl(QStringLiteral("https://oauth2.googleapis.com/token")));
        f->setClientIdentifier(AppSettings::googleClientId());
        f->setClientIdentifierSharedKey(AppSettings::googleClientSecret());
        f->setScope(scopes().join(QLatin1Char(' ')));
        ++s_configured;
        return f;
    }();
    return flow;
}

int GoogleAuthConfig::configureCount() { return s_configured; }
