/*
 * Runs a real nginx as a child process for the tests to download from. start() picks a port,
 * writes a configuration into the private temporary folder, launches the binary and polls the port
 * until a connection succeeds. The port and the folder are the state the methods share: url()
 * builds addresses from the one and accessLog() reads its file from the other, so both are useful
 * once start() has returned true.
 */
#include "nginx_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Listening on port 0 makes the system choose an unused port. The probe closes on return, which
// leaves the number for nginx to bind; 0 means the listen failed.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

NginxServer::NginxServer(QString root) : m_root(std::move(root)) { }

NginxServer::~NginxServer()
{
    // The child must end here, while the folder with its logs and temporary files still exists;
    // the members are destroyed after this body.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

bool NginxServer::start(QString *error)
{
    if (!QFile::exists(QLatin1String(binary))) {
        *error = QStringLiteral("%1 is not installed").arg(QLatin1String(binary));
        return false;
    }
    m_port = freePort();
    const QDir dir(m_dir.path());
    for (const char *sub : {"body", "proxy", "fastcgi", "uwsgi", "scgi"})
        dir.mkpath(QLatin1String(sub));
    const QString path = dir.path();
    // Without a daemon or master process, nginx stays the very process QProcess started, so
    // state() and terminate() act on the server itself.
    const QString config = QStringLiteral("daemon off;\n"
                                          "master_process off;\n"
                                          "worker_processes 1;\n"
                                          "pid %1/nginx.pid;\n"
                                          "error_log %1/error.log info;\n"
                                          "events { worker_connections 256; }\n"
                                          "http {\n"
                                          "  log_format plain '$request_uri $status $http_range $body_bytes_sent';\n"
                                          "  access_log %1/access.log plain;\n"
                                          "  client_body_temp_path %1/body;\n"
                                          "  proxy_temp_path %1/proxy;\n"
                                          "  fastcgi_temp_path %1/fastcgi;\n"
                                          "  uwsgi_temp_path %1/uwsgi;\n"
                                          "  scgi_temp_path %1/scgi;\n"
                                          "  default_type application/octet-stream;\n"
                                          "  sendfile on;\n"
                                          "  server {\n"
                                          "    listen 127.0.0.1:%2;\n"
                                          "    root %3;\n"
                                          "    location /slow/ { alias %3/; limit_rate 2m; }\n"
                                          "  }\n"
                                          "}\n")
                               .arg(path)
                               .arg(m_port)
                               .arg(m_root);
    QFile file(dir.filePath(QStringLiteral("nginx.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write the nginx configuration");
        return false;
    }
    // Closing flushes the buffered text, so nginx reads a full configuration.
    file.close();
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    // The -e option sets the error log before the configuration is read, so a refused
    // configuration is explained in the file quoted below.
    m_process.start(QLatin1String(binary), {QStringLiteral("-p"), path, QStringLiteral("-c"), file.fileName(),
                                            QStringLiteral("-e"), dir.filePath(QStringLiteral("error.log"))});
    if (!m_process.waitForStarted(5000)) {
        *error = m_process.errorString();
        return false;
    }
    // A started process is not yet a listening one, hence the polling.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning) {
            *error = QStringLiteral("nginx stopped: %1").arg(readText(dir.filePath(QStringLiteral("error.log"))));
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200))
            return true;
        // Waiting in the event loop also lets QProcess notice that the child has ended, which the
        // state check above relies on.
        QTest::qWait(50);
    }
    *error = QStringLiteral("nginx did not listen: %1").arg(readText(dir.filePath(QStringLiteral("error.log"))));
    return false;
}

QUrl NginxServer::url(const QString &path) const
{
    // The path is filled in last, so percent signs in it are not taken for place markers.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QStringList NginxServer::accessLog() const
{
    return readText(QDir(m_dir.path()).filePath(QStringLiteral("access.log")))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
