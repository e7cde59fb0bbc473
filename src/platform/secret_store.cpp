#include "platform/secret_store.h"

#include <QCoroSignal>
#include <QFileInfo>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace {

// The Secret Service is only reachable over a session bus. Without one, every job would make
// the D-Bus library try to autolaunch a bus: a fork of this process and a search for
// dbus-launch per call, some 60 ms each, for a store that cannot answer.
bool sessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// Starts the job and waits for its end. The end may be reported inside start() already,
// so it is caught by a connection made before the start.
QCoro::Task<QKeychain::Error> run(QKeychain::Job *job)
{
    job->setAutoDelete(true); // deleted after finished() has been delivered
    job->setInsecureFallback(false);
    auto done = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [done] { *done = true; });
    QPointer<QKeychain::Job> guard(job);
    job->start();
    if (!*done && guard)
        co_await qCoro(job, &QKeychain::Job::finished);
    co_return guard ? guard->error() : QKeychain::OtherError;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) { }

QCoro::Task<SecretStore::ReadResult> KeychainSecretStore::read(QString key)
{
    if (!sessionBusKnown())
        co_return ReadResult{};
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    QPointer<QKeychain::ReadPasswordJob> guard(job);
    const QKeychain::Error error = co_await run(job);
    ReadResult result;
    if (error == QKeychain::NoError && guard) {
        result.status = Status::Ok;
        result.value = guard->textData();
    } else if (error == QKeychain::EntryNotFound) {
        result.status = Status::NotFound;
    }
    co_return result;
}

QCoro::Task<SecretStore::Status> KeychainSecretStore::write(QString key, QString value)
{
    if (!sessionBusKnown())
        co_return Status::Failed;
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    const QKeychain::Error error = co_await run(job);
    co_return error == QKeychain::NoError ? Status::Ok : Status::Failed;
}

QCoro::Task<SecretStore::Status> KeychainSecretStore::remove(QString key)
{
    if (!sessionBusKnown())
        co_return Status::Failed;
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const QKeychain::Error error = co_await run(job);
    // Nothing to delete is a done delete.
    co_return (error == QKeychain::NoError || error == QKeychain::EntryNotFound) ? Status::Ok : Status::Failed;
}
