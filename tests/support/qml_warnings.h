#pragma once
#include <QObject>

// A QML warning from the client's own files (a binding loop, a script error, a value a
// property cannot take) fails the test that is running. So does an image or page the QML
// engine could not fetch, unless the test says it expects that: by QTest::ignoreMessage
// for the exact message, or by holding an ExpectedLoadFailures while it provokes them.
namespace QmlWarnings {

// QTest::qExec with the check installed over QTest's own message handler.
int exec(QObject *testObject, int argc, char **argv);

// Which rule a message breaks, empty if none; `file` is the message's origin.
QString breach(const QString &message, const char *file);

class ExpectedLoadFailures
{
public:
    ExpectedLoadFailures();
    ~ExpectedLoadFailures();
    ExpectedLoadFailures(const ExpectedLoadFailures &) = delete;
    ExpectedLoadFailures &operator=(const ExpectedLoadFailures &) = delete;
};

} // namespace QmlWarnings
