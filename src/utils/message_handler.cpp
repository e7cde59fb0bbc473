#include "utils/message_handler.h"

#include "utils/service_url.h"

#include <QtGlobal>

namespace {

QtMessageHandler writer = nullptr;

void cutAddresses(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    writer(type, context, ServiceUrl::forLog(message));
}

} // namespace

namespace MessageHandler {

void install()
{
    if (writer)
        return;
    // Qt answers with its default handler when none was installed.
    writer = qInstallMessageHandler(cutAddresses);
}

} // namespace MessageHandler
