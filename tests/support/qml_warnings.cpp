#include "support/qml_warnings.h"

#include <QCoreApplication>
#include <QLatin1StringView>
#include <QString>
#include <QTest>
#include <QThread>

#include <array>

namespace QmlWarnings {
namespace {

QtMessageHandler qtestHandler = nullptr;
int expectedLoadFailures = 0;

// Qt's own modules (installed, or in Qt's resources) are Qt's to fix. Every other QML file is
// ours: the client's modules, and the scenes the tests write around the client's types (a
// warning about a component is placed where the scene declares it).
bool qtsFile(QStringView origin)
{
    return origin.startsWith(u"qrc:/qt-project.org/") || origin.contains(u"/qt6/qml/")
           || origin.startsWith(u"qrc:/qt/qml/Qt");
}

// A QML warning starts with its place: "<url>:<line>[:<column>]:" or "<Unknown File>:".
bool placed(QStringView head)
{
    return head.startsWith(u"<Unknown File>:") || (head.endsWith(u':') && head.count(u':') >= 2 && head.size() > 3);
}

constexpr std::array ownRules{
    QLatin1StringView("Binding loop detected"), QLatin1StringView("TypeError"),
    QLatin1StringView("ReferenceError"),        QLatin1StringView("Unable to assign"),
    QLatin1StringView("Cannot read property"),  QLatin1StringView("is not a type"),
    QLatin1StringView("Cannot assign"),
};

void check(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // QTest's handler skips what the test ignores before it looks at what fails the test, so
    // a warning named by QTest::ignoreMessage passes.
    if (type == QtWarningMsg && QTest::currentTestFunction()
        && QThread::currentThread() == QCoreApplication::instance()->thread()
        && !breach(message, context.file).isEmpty())
        QTest::failOnWarning(message.toUtf8().constData());
    qtestHandler(type, context, message);
}

} // namespace

QString breach(const QString &message, const char *file)
{
    if (message.contains(u"Error transferring") && message.contains(u"QML "))
        return expectedLoadFailures > 0 ? QString() : QStringLiteral("Error transferring");
    const QStringView head = message.startsWith(u"<Unknown File>:") ? QStringView(message).left(15)
                                                                    : QStringView(message).left(message.indexOf(u' '));
    if (!placed(head) || qtsFile(head) || (file && qtsFile(QString::fromUtf8(file))))
        return {};
    for (const QLatin1StringView rule : ownRules)
        if (message.contains(rule))
            return rule;
    return {};
}

int exec(QObject *testObject, int argc, char **argv)
{
    QTest::qInit(testObject, argc, argv);
    qtestHandler = qInstallMessageHandler(check);
    const int failed = QTest::qRun();
    qInstallMessageHandler(qtestHandler);
    QTest::qCleanup();
    return failed;
}

ExpectedLoadFailures::ExpectedLoadFailures() { ++expectedLoadFailures; }

ExpectedLoadFailures::~ExpectedLoadFailures() { --expectedLoadFailures; }

} // namespace QmlWarnings
