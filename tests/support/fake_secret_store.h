#pragma once
#include "platform/secret_store.h"

#include <QMap>
#include <QObject>
#include <QStringList>

// A secret store in memory that can fail or hang any kind of call, and counts calls.
// A hanging call waits until release(); then it does its work as a successful call and
// answers, late.
class FakeSecretStore : public QObject, public SecretStore
{
    Q_OBJECT
public:
    enum class Mode { Ok, Fail, Hang };
    enum Op { Read, Write, Remove };

    explicit FakeSecretStore(QObject *parent = nullptr) : QObject(parent) { }

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<Status> write(QString key, QString value) override;
    QCoro::Task<Status> remove(QString key) override;

    void setMode(Op op, Mode mode) { m_modes[op] = mode; }
    void setAllModes(Mode mode) { m_modes[Read] = m_modes[Write] = m_modes[Remove] = mode; }
    int calls(Op op) const { return m_calls.value(op); }
    int totalCalls() const { return calls(Read) + calls(Write) + calls(Remove); }
    void resetCalls()
    {
        m_calls.clear();
        m_log.clear();
    }
    // "read:key", "write:key", "remove:key" in call order.
    QStringList log() const { return m_log; }
    int hanging() const { return m_hanging; }

    // The stored entries, as the desktop's store would hold them.
    QMap<QString, QString> entries;

public slots:
    void release();

signals:
    void released();

private:
    // Counts the call and tells whether it should go on (false: fail at once).
    QCoro::Task<bool> enter(Op op, const QString &key);

    QMap<int, Mode> m_modes;
    QMap<int, int> m_calls;
    QStringList m_log;
    int m_hanging = 0;
};
