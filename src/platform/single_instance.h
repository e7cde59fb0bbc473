#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

// The line protocol of a later start: each message one line of UTF-8, at most 64 KiB
// waiting without its end of line.
class InstanceLineReader
{
public:
    static constexpr qsizetype maxPending = 64 * 1024;

    // Takes what arrived and returns the messages it completes, trimmed. False in `ok` when
    // more than maxPending bytes wait without an end of line: the peer is then cut off.
    QStringList take(const QByteArray &bytes, bool *ok);
    qsizetype pending() const { return m_pending.size(); }

private:
    QByteArray m_pending;
};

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
