#pragma once
#include <QString>
#include <QStringList>
#include <chrono>

class QOAuth2AuthorizationCodeFlow;

// The Google sign-in client of the desktop loopback flow. Made on first read and the
// same for the whole run. The flow itself (listener on 127.0.0.1, PKCE, state check)
// belongs to the sign-in page; this only holds the client and its parameters.
class GoogleAuthConfig
{
public:
    static constexpr quint16 redirectPort = 8000;
    static constexpr std::chrono::seconds timeout{60};
    static QStringList scopes()
    {
        return {QStringLiteral("openid"), QStringLiteral("profile"), QStringLiteral("email")};
    }

    static QOAuth2AuthorizationCodeFlow *signIn();
    // How many times the parameters were applied (once per run).
    static int configureCount();
};
