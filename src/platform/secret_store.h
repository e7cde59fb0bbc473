#pragma once
#include <QCoroTask>
#include <QString>

// The desktop's secret store: text values by key. Every failure the platform reports
// comes back as a result, never as an exception; callers decide what a failure means.
class SecretStore
{
public:
    enum class Status {
        Ok, // done (read: value holds the text)
        NotFound, // read only: the store has no entry for the key
        Failed, // the store is missing, locked or refused
    };
    struct ReadResult
    {
        Status status = Status::Failed;
        QString value;
    };

    virtual ~SecretStore() = default;
    virtual QCoro::Task<ReadResult> read(QString key) = 0;
    virtual QCoro::Task<Status> write(QString key, QString value) = 0;
    virtual QCoro::Task<Status> remove(QString key) = 0;
};

// qtkeychain (Secret Service over D-Bus). Its own plain-text fallback stays off:
// the callers keep their own rules for a store that fails.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("velmora"));

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<Status> write(QString key, QString value) override;
    QCoro::Task<Status> remove(QString key) override;

    QString service() const { return m_service; }

private:
    QString m_service;
};
