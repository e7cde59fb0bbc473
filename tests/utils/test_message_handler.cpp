// What reaches stderr: every message of the process, Qt's own included, with each address cut
// to scheme, host and path. Each row runs in a child process that installs the handler over
// Qt's default one and logs; the test reads the child's stderr.
#include "support/fake_service.h"
#include "utils/message_handler.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <memory>

namespace {

Q_LOGGING_CATEGORY(lcQtLike, "qt.network.ssl")

const QString kQuery = QStringLiteral("?sig=SECRET-SIG&token=SECRET-TOKEN");
const QString kFragment = QStringLiteral("#SECRET-FRAGMENT");

// A picture that fails in a QML engine: Qt's own "Error transferring …" warning.
int failPicture()
{
    auto storage = FakeService::plain();
    storage->on("GET", QStringLiteral("/nope/img/agent-501.jpg"), FakeAnswer::text(404, "no"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    const QString source = storage->origin() + QStringLiteral("/nope/img/agent-501.jpg") + kQuery + kFragment;
    component.setData("import QtQuick\nImage { source: \"" + source.toUtf8() + "\" }", QUrl());
    std::unique_ptr<QObject> image(component.create());
    if (!image)
        return 2;
    // The warning is written as the picture's status turns to Error (3).
    if (!QTest::qWaitFor([&] { return image->property("status").toInt() == 3; }, 10000))
        return 3;
    return 0;
}

// --child <row>
int childMain(int argc, char **argv)
{
    MessageHandler::install();
    QGuiApplication app(argc, argv);
    const QByteArray row = argv[2];
    const QString address = QStringLiteral("https://img.example/p/poster.jpg") + kQuery + kFragment;
    const QString text = QStringLiteral("Error transferring %1 - server replied: Not Found").arg(address);
    if (row == "warning")
        qWarning().noquote() << text;
    else if (row == "debug")
        qDebug().noquote() << text;
    else if (row == "info")
        qInfo().noquote() << text;
    else if (row == "critical")
        qCritical().noquote() << text;
    else if (row == "category")
        qCWarning(lcQtLike).noquote() << text;
    else if (row == "quoted")
        qWarning() << address; // quoted, as QDebug writes a QString
    else if (row == "picture")
        return failPicture();
    return 0;
}

} // namespace

class TestMessageHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressesCut_data()
    {
        QTest::addColumn<QString>("row");
        // What stays of the line: the address's host and path.
        QTest::addColumn<QString>("kept");
        const QString remote = QStringLiteral("https://img.example/p/poster.jpg");
        QTest::newRow("qWarning") << "warning" << remote;
        QTest::newRow("qDebug") << "debug" << remote;
        QTest::newRow("qInfo") << "info" << remote;
        QTest::newRow("qCritical") << "critical" << remote;
        QTest::newRow("a Qt category") << "category" << remote;
        QTest::newRow("quoted address") << "quoted" << remote;
        QTest::newRow("QML picture that fails") << "picture"
                                                << "/nope/img/agent-501.jpg - server replied";
    }
    void addressesCut()
    {
        QFETCH(QString, row);
        QFETCH(QString, kept);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Every line written, debug ones included.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=true;qt.*.debug=false"));
        env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), row});
        QVERIFY(child.waitForFinished(30000));
        const QString err = QString::fromUtf8(child.readAllStandardError());
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(err.contains(kept), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("SECRET")), qPrintable(err));
        QVERIFY2(!err.contains(QLatin1Char('#')) && !err.contains(QStringLiteral("?sig")), qPrintable(err));
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestMessageHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_message_handler.moc"
