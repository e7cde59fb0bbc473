/*
 * Runs the Python server as a child process and talks to it over its standard streams. start()
 * waits for the line that reports the port, command() writes one line to its input, and output
 * collects in lines, where tests and clientCount() look for replies. Reading depends on the event
 * loop, so the waits here use QTest::qWait().
 */
#pragma once
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <memory>

// The python-socketio server of tests/support, in its own process.
class PyServer
{
public:
    ~PyServer() { stop(); }

    bool start(QStringList args = {}, int listenPort = 0)
    {
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        m_process = std::make_unique<QProcess>();
        // Passes the server's error output through to the test's own, leaving standard output for
        // the replies.
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(), [this] {
            // Takes complete lines only; a partial one stays buffered until its end arrives.
            while (m_process->canReadLine())
                lines.append(QString::fromUtf8(m_process->readLine()).trimmed());
        });
        args << QStringLiteral("--port") << QString::number(listenPort);
        m_process->start(python, QStringList{QStringLiteral(VELMORA_SOCKETIO_SERVER)} + args);
        if (!m_process->waitForStarted(5000))
            return false;
        // Waits up to 200 times 50 ms, about 10 seconds. "listening 5123" sets port to 5123, and a
        // port still 0 afterwards means failure.
        for (int i = 0; i < 200 && port == 0; ++i) {
            QTest::qWait(50);
            for (const QString &line : lines) {
                if (line.startsWith(QLatin1String("listening ")))
                    port = line.mid(10).toInt();
            }
        }
        return port != 0;
    }

    void stop()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            // Waits for the killed process to end before the QProcess is destroyed.
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        m_process.reset();
    }

    // Needs a started process, as m_process is null before start() and after stop().
    void command(const QString &line) { m_process->write((line + QLatin1Char('\n')).toUtf8()); }

    QStringList linesStartingWith(const QString &prefix) const
    {
        QStringList out;
        for (const QString &line : lines) {
            if (line.startsWith(prefix))
                out.append(line);
        }
        return out;
    }

    // The client count the server reports now (-1 when it does not answer).
    int clientCount()
    {
        // Earlier replies stay in lines, so only a count line beyond this number answers the new
        // request. The wait lasts about 2 seconds.
        const qsizetype before = linesStartingWith(QStringLiteral("count ")).size();
        command(QStringLiteral("count"));
        for (int i = 0; i < 100; ++i) {
            const QStringList counts = linesStartingWith(QStringLiteral("count "));
            if (counts.size() > before)
                return counts.last().mid(6).toInt();
            QTest::qWait(20);
        }
        return -1;
    }

    QString url(const QString &path = {}) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path); }

    QStringList lines;
    int port = 0;

private:
    std::unique_ptr<QProcess> m_process;
};
