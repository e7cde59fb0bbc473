#pragma once
#include "utils/json/json_rules.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QRandomGenerator;

// The QR side of the sign-in page: the one Socket.IO socket of SocketHelper, the random
// token announced to it, the QR text it pushes and the easy-login token it hands over.
// The socket lives as long as this object (the page).
class QrLogin : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The text to draw as QR code; "" while waiting.
    Q_PROPERTY(QString qrData READ qrData NOTIFY qrDataChanged)
    // The last non-empty "/" segment of the QR text; "" when it has none.
    Q_PROPERTY(QString loginCode READ loginCode NOTIFY qrDataChanged)

public:
    explicit QrLogin(QObject *parent = nullptr);
    ~QrLogin() override;

    QString qrData() const { return m_qrData; }
    QString loginCode() const { return loginCodeOf(m_qrData); }
    QString socketToken() const { return m_socketToken; }

    // Opens the socket to the server list's socket address (none: the panel waits for good).
    Q_INVOKABLE void connectSocket();
    // A new code: reconnects when there is no socket, else drops the shown code and
    // announces a fresh token.
    Q_INVOKABLE void refreshQr();
    // Ends the socket; nothing arrives afterwards. Idempotent.
    Q_INVOKABLE void close();

    // Six characters drawn uniformly from A-Z, a-z, 0-9.
    static QString randomToken(QRandomGenerator *rng);
    // A list with at least one element gives its first element; anything else itself.
    static Json payload(const Json &value);
    // The text form of payload[key]: none for a non-map, a missing or null key, or "".
    static std::optional<QString> textAt(const Json &payload, const char *key);
    static QString loginCodeOf(const QString &qrData);

    // Where tokens come from (tests give a known sequence); the system's secure source by default.
    void setTokenSource(std::function<QString()> source) { m_tokenSource = std::move(source); }

Q_SIGNALS:
    void qrDataChanged();
    // A code arrived: the page opens the panel.
    void qrShown();
    // The server confirmed the code from another device.
    void easyLoginToken(const QString &token);

private:
    void announce(bool fresh);
    void setQrData(const QString &text);

    std::function<QString()> m_tokenSource;
    QString m_socketToken;
    QString m_qrData;
    bool m_qrArrived = false; // a code came on the current socket: only then is "api_key" taken
    bool m_closed = false;
};
