/*
 * Both fakes write to one FakeNotifierLog passed in by pointer, which must outlive them; the same
 * log sets whether setup succeeds and whether notices are held at the gate.
 */
#pragma once
// Stand-ins for the desktop notification service and the alert sound, recording what
// the completion notifier asked of them.
#include "platform/alert_sound.h"
#include "platform/notifier.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QStringList>

// Holds notices back while closed.
class NoticeGate : public QObject
{
    Q_OBJECT
public:
    bool open = true;
    void release()
    {
        // Set before the signal, so a notice shown by code that the signal resumes passes straight
        // through.
        open = true;
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();
};

struct FakeNotifierLog
{
    bool serviceUp = true;
    int setUps = 0;
    QString appName;
    QStringList keys;
    QStringList titles;
    QStringList bodies;
    int plays = 0;
    NoticeGate gate;
};

class FakeNotifier : public Notifier
{
public:
    explicit FakeNotifier(FakeNotifierLog *log) : m_log(log) { }

    QCoro::Task<bool> setUp(QString appName) override
    {
        ++m_log->setUps;
        // With the service down, the attempt is counted but the name is not recorded.
        if (m_log->serviceUp)
            m_log->appName = appName;
        co_return m_log->serviceUp;
    }
    QCoro::Task<bool> show(QString key, QString title, QString body) override
    {
        // The log pointer is kept in the coroutine itself, so resuming after the gate does not
        // touch this. A held notice leaves no entry until it is released.
        FakeNotifierLog *log = m_log;
        if (!log->gate.open)
            co_await qCoro(&log->gate, &NoticeGate::opened);
        log->keys << key;
        log->titles << title;
        log->bodies << body;
        co_return true;
    }

private:
    FakeNotifierLog *m_log;
};

class CountingSound : public AlertSound
{
public:
    explicit CountingSound(FakeNotifierLog *log) : m_log(log) { }
    void play() override { ++m_log->plays; }

private:
    FakeNotifierLog *m_log;
};
