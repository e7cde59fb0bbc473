/*
 * Keeps secrets in a map behind one shared gate: read, write and remove each await enter(), which
 * records the call and applies the mode set for that operation, and touch the map only if it
 * returns true.
 */
#include "support/fake_secret_store.h"

#include <QCoroSignal>

QCoro::Task<bool> FakeSecretStore::enter(Op op, const QString &key)
{
    // Indexed by Op, so the order must match Read, Write, Remove.
    static const char *const names[] = {"read", "write", "remove"};
    m_calls[op] += 1;
    m_log.append(QString::fromLatin1(names[op]) + QLatin1Char(':') + key);
    // Read once on entry: changing the mode later does not free a call that already hangs. One
    // release() resumes all that are waiting.
    const Mode mode = m_modes.value(op, Mode::Ok);
    if (mode == Mode::Fail)
        co_return false;
    if (mode == Mode::Hang) {
        ++m_hanging;
        co_await qCoro(this, &FakeSecretStore::released);
        --m_hanging;
    }
    co_return true;
}

void FakeSecretStore::release() { emit released(); }

QCoro::Task<SecretStore::ReadResult> FakeSecretStore::read(QString key)
{
    ReadResult result;
    const bool goOn = co_await enter(Read, key); // never co_await inside a condition (GCC 12)
    if (!goOn)
        co_return result;
    const auto it = entries.constFind(key);
    // A stored empty value still counts as found; only an absent key gives NotFound.
    if (it == entries.constEnd()) {
        result.status = Status::NotFound;
    } else {
        result.status = Status::Ok;
        result.value = it.value();
    }
    co_return result;
}

QCoro::Task<SecretStore::Status> FakeSecretStore::write(QString key, QString value)
{
    const bool goOn = co_await enter(Write, key); // never co_await inside a condition (GCC 12)
    if (!goOn)
        co_return Status::Failed;
    entries.insert(key, value);
    co_return Status::Ok;
}

QCoro::Task<SecretStore::Status> FakeSecretStore::remove(QString key)
{
    const bool goOn = co_await enter(Remove, key); // never co_await inside a condition (GCC 12)
    if (!goOn)
        co_return Status::Failed;
    // Removing an absent key also ends in Ok.
    entries.remove(key);
    co_return Status::Ok;
}
