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
} // namespace ServiceUrl
