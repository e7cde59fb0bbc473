#pragma once
#include <QCoroTask>
#include <QString>
#include <memory>
#include <variant>

// What the platform says about the network. Tests put a fake in its place.
class ConnectivityProbe
{
public:
    virtual ~ConnectivityProbe() = default;
    virtual bool isOffline() = 0;
};

// QNetworkInformation's default back end: offline only when it reports Disconnected.
// No back end, or an Unknown answer, counts as connected.
class NetworkInformationProbe final : public ConnectivityProbe
{
public:
    bool isOffline() override;
};

struct ConnectionOK
{ };

struct ConnectionError
{
    QString message;
};

using ConnectionStatus = std::variant<ConnectionOK, ConnectionError>;

class ConnectionChecker
{
public:
    // One platform query per call.
    static QCoro::Task<ConnectionStatus> isConnect();

    // Replaces the probe for the whole process; nullptr restores the platform probe.
    static void setProbe(std::shared_ptr<ConnectivityProbe> probe);

    static QString offlineText();
};
