#pragma once
#include <QString>
#include <QUrl>

// The one gate for image, media and link addresses that come from the service on their way
// into QML. Qt Quick reads file: and qrc: images itself, past any network manager, so an
// address that is not plain http or https never reaches a view.
namespace ServiceUrl {
// The address when its scheme is http or https and it names a host; "" otherwise.
QString safe(const QString &address);
bool isWebUrl(const QUrl &url);
// "localhost" (any case) or an address of 127.0.0.0/8 or ::1.
bool isLoopbackHost(const QString &host);
// The text with every address in it cut to scheme, host and path: no user, password,
// query or fragment, which may hold tokens, reaches a log line.
QString forLog(const QString &text);
} // namespace ServiceUrl
