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

// The client's QML lies in its own modules, served from the resources under /qt/qml/Velmora
// and /qt/qml/VelmoraStyle (or from the build's copy of them); Qt's and other modules'
// files are theirs to fix.
bool ownFile(QStringView origin)
{
    return origin.contains(u"/qt/qml/Velmora") || origin.contains(u"/qml/Velmora");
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
    const QString origin = file ? QString::fromUtf8(file) : QString();
    const QStringView head = QStringView(message).left(message.indexOf(u' '));
    if (!ownFile(origin) && !ownFile(head))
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

ExpectedLoadFailures::ExpectedLoadFailures()
{
    ++expectedLoadFailures;
}

ExpectedLoadFailures::~ExpectedLoadFailures()
{
    --expectedLoadFailures;
}

} // namespace QmlWarnings
