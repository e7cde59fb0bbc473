/*
 * Answers whether the network is reachable by asking one process-wide probe, which can be swapped
 * at run time and starts as the platform's own.
 */
#include "utils/connection_checker.h"

#include <QNetworkInformation>

namespace {
std::shared_ptr<ConnectivityProbe> &currentProbe()
{
    static std::shared_ptr<ConnectivityProbe> probe = std::make_shared<NetworkInformationProbe>();
    return probe;
}
} // namespace

bool NetworkInformationProbe::isOffline()
{
    // Loaded once per process; a failed load is remembered too, so later calls keep answering
    // false.
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    if (!loaded)
        return false;
    const QNetworkInformation *info = QNetworkInformation::instance();
    return info && info->reachability() == QNetworkInformation::Reachability::Disconnected;
}

QString ConnectionChecker::offlineText() { return QStringLiteral("لطفا اتصال اینترنت خود را بررسی نمائید"); }

void ConnectionChecker::setProbe(std::shared_ptr<ConnectivityProbe> probe)
{
    currentProbe() = probe ? std::move(probe) : std::make_shared<NetworkInformationProbe>();
}

QCoro::Task<ConnectionStatus> ConnectionChecker::isConnect()
{
    // This copy keeps the probe alive even if setProbe replaces the shared one meanwhile.
    const std::shared_ptr<ConnectivityProbe> probe = currentProbe();
    if (probe->isOffline())
        co_return ConnectionError{offlineText()};
    co_return ConnectionOK{};
}
