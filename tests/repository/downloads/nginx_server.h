#pragma once
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// nginx serving one folder on 127.0.0.1, as a child process with its configuration, pid,
// logs and temporary files in a private folder. "/slow/<name>" serves the same files at
// about 2 MB/s per connection. The access log has one line per request:
// "<uri> <status> <Range header or -> <body bytes sent>".
class NginxServer
{
public:
    static constexpr const char *binary = "/usr/sbin/nginx";

    explicit NginxServer(QString root);
    ~NginxServer();

    // Starts nginx and waits until it accepts connections; false with the reason otherwise.
    bool start(QString *error);
    QUrl url(const QString &path) const;
    QStringList accessLog() const;

private:
    QString m_root;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
