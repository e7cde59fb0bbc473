#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

// One client per user: a second start hands its argument (a velmora: link) to the running
// one over a local socket in the user's runtime folder and exits.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketPath();

    // True when this process is now the running client. False when another one runs;
    // then `message` has been handed to it.
    bool claim(const QString &message);

Q_SIGNALS:
    // A later start asked for attention, with its argument ("" when it had none).
    void messageReceived(const QString &message);

private:
    bool sendToRunning(const QString &message);
    QString m_path;
    QLocalServer *m_server = nullptr;
};
