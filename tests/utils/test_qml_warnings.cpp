// The tests' QML warning check: each row runs one case of a small test in a child process
// (a real QML engine producing the warning) and reads whether that child test failed.
#include "support/fake_service.h"
#include "support/qml_warnings.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

namespace {

// A binding loop, and a script error, as a file of the client's own module writes them.
const QByteArray kLoop = "import QtQml\nQtObject { property int a: b + 1; property int b: a + 1 }";
const QByteArray kTypeError = "import QtQml\nQtObject { property int a: null.length }";
// No file is read from these addresses. They are only the name the engine puts in its warnings,
// and so the one difference between ownBindingLoop and qtsBindingLoop.
const QUrl kOwnFile(QStringLiteral("qrc:/qt/qml/Velmora/qml/Probe.qml"));
const QUrl kQtFile(QStringLiteral("qrc:/qt-project.org/imports/QtQuick/Controls/Probe.qml"));

// Returns null when the QML does not compile or cannot be created, which the callers check. The
// object outlives the component but not the engine, so callers declare the engine first and it is
// destroyed last.
std::unique_ptr<QObject> create(QQmlEngine &engine, const QByteArray &qml, const QUrl &url)
{
    QQmlComponent component(&engine);
    component.setData(qml, url);
    return std::unique_ptr<QObject>(component.create());
}

} // namespace

// The cases, run one at a time in the child.
class QmlWarningCases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The object is created in spite of the loop, so the check on probe passes. What fails this
    // case is the warning itself, caught by QmlWarnings::exec.
    void ownBindingLoop()
    {
        QQmlEngine engine;
        auto probe = create(engine, kLoop, kOwnFile);
        QVERIFY(probe);
    }
    // Reading a property of null throws inside the binding, which the engine reports as a warning;
    // the object still exists.
    void ownTypeError()
    {
        QQmlEngine engine;
        auto probe = create(engine, kTypeError, kOwnFile);
        QVERIFY(probe);
    }
    void qtsBindingLoop()
    {
        QQmlEngine engine;
        auto probe = create(engine, kLoop, kQtFile);
        QVERIFY(probe);
    }
    void ignoredBindingLoop()
    {
        // Has to come before create(), because the warning is written while the object is being
        // made. QtTest also fails a case whose ignored message never arrives, so a pass proves
        // that the loop was reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Binding loop detected")));
        QQmlEngine engine;
        auto probe = create(engine, kLoop, kOwnFile);
        QVERIFY(probe);
    }
    void otherWarning() { qWarning("a warning of no QML file"); }
    void failedPicture() { picture(); }
    void expectedPicture()
    {
        // Works by its lifetime: it has to be a named local so that it is still there while
        // picture() waits for the failure.
        const QmlWarnings::ExpectedLoadFailures expected;
        picture();
    }
    void ignoredPicture()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Error transferring")));
        picture();
    }

private:
    // Loads a picture that the local server answers with 404. The load runs in the background, so
    // the case must stay in the event loop until the status is Error, or it would end before the
    // warning is written. The server is declared before the engine and therefore outlives it.
    void picture()
    {
        auto storage = FakeService::plain();
        storage->on("GET", QStringLiteral("/img/missing.jpg"), FakeAnswer::text(404, "no"));
        QQmlEngine engine;
        const QByteArray qml =
            "import QtQuick\nImage { source: \"" + storage->origin().toUtf8() + "/img/missing.jpg\" }";
        auto image = create(engine, qml, kOwnFile);
        QVERIFY(image);
        // The warning is written as the picture's status turns to Error.
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 3, 10000);
    }
};

// Tests the check at two levels: failsTheTest runs whole cases in a child and looks at the
// outcome, breach gives single messages straight to the function that judges them.
class TestQmlWarnings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failsTheTest_data()
    {
        QTest::addColumn<QStringList>("cases");
        QTest::addColumn<bool>("fails");
        // A text the child's output must contain: the warning for a failing case, or QtTest's PASS
        // line where a later case has to survive an earlier failure.
        QTest::addColumn<QString>("said");
        QTest::newRow("binding loop in our file") << QStringList{"ownBindingLoop"} << true << "Binding loop detected";
        QTest::newRow("TypeError in our file") << QStringList{"ownTypeError"} << true << "TypeError";
        QTest::newRow("binding loop in Qt's file") << QStringList{"qtsBindingLoop"} << false << "";
        QTest::newRow("ignored binding loop") << QStringList{"ignoredBindingLoop"} << false << "";
        QTest::newRow("other warning") << QStringList{"otherWarning"} << false << "";
        QTest::newRow("picture not fetched") << QStringList{"failedPicture"} << true << "Error transferring";
        QTest::newRow("picture failure expected") << QStringList{"expectedPicture"} << false << "";
        QTest::newRow("picture failure ignored") << QStringList{"ignoredPicture"} << false << "";
        // What fails one test is not held against the next.
        QTest::newRow("one test after another")
            << QStringList{"ownBindingLoop", "otherWarning"} << true << "PASS   : QmlWarningCases::otherWarning()";
    }
    // A child process is needed because the cases that should fail would otherwise count as
    // failures of this program.
    void failsTheTest()
    {
        QFETCH(QStringList, cases);
        QFETCH(bool, fails);
        QFETCH(QString, said);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        // The child is this same program; main() sees --child and runs only the named cases.
        child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + cases);
        // Longer than the 10 seconds a picture case may wait for its error, so a slow case can
        // still report its own failure.
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        // QtTest's exit code is the number of failed tests, so anything but 0 means that at least
        // one case failed.
        QVERIFY2((child.exitCode() != 0) == fails, qPrintable(out));
        QVERIFY2(out.contains(said), qPrintable(out));
    }

    void breach_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("file");
        // The phrase that makes the message a breach, left blank where the message is to be let
        // through.
        QTest::addColumn<QString>("rule");
        const QString own = QStringLiteral("qrc:/qt/qml/Velmora/qml/pages/auth/AuthField.qml");
        QTest::newRow("our binding loop")
            << own + ":12:5: QML AuthField: Binding loop detected for property \"implicitWidth\"" << own
            << "Binding loop detected";
        QTest::newRow("our file, no context") << own + ":40: ReferenceError: missing is not defined"
                                              << ""
                                              << "ReferenceError";
        QTest::newRow("our style module")
            << "qrc:/qt/qml/VelmoraStyle/ToolTip.qml:3:1: Unable to assign [undefined] to QString"
            << ""
            << "Unable to assign";
        // The same kind of error as in our own files, but placed in a control of Qt, so it is not
        // held against the test.
        QTest::newRow("Qt's control")
            << "qrc:/qt-project.org/imports/QtQuick/Controls/Basic/ComboBox.qml:10: TypeError: x"
            << ""
            << "";
        QTest::newRow("installed module")
            << "file:///usr/lib/x86_64-linux-gnu/qt6/qml/QtQuick/Dialogs/X.qml:1: TypeError: y"
            << ""
            << "";
        // The place alone is not enough: a message from our own file passes when its text holds
        // none of the phrases.
        QTest::newRow("our file, harmless text") << own + ":3: QML AuthField: shown" << own << "";
        QTest::newRow("a test's scene")
            << "qrc:/test/Field.qml:6:5: QML AuthField: Binding loop detected for property \"implicitWidth\""
            << ""
            << "Binding loop detected";
        QTest::newRow("a scene with no address") << "<Unknown File>:3: TypeError: Cannot read property 'x' of null"
                                                 << ""
                                                 << "TypeError";
        // The phrase alone is not enough either: without a QML address in front, "TypeError" is
        // just text.
        QTest::newRow("not a QML place") << "TypeError in the reply parser"
                                         << ""
                                         << "";
        QTest::newRow("a picture not fetched")
            << "<Unknown File>: QML Image: Error transferring http://127.0.0.1/a.jpg - server replied: Not Found"
            << ""
            << "Error transferring";
    }
    void breach()
    {
        QFETCH(QString, message);
        QFETCH(QString, file);
        QFETCH(QString, rule);
        // Held in a local because breach() receives a bare pointer into it. A row without a file
        // passes null, as a message's log context does when it carries no file name.
        const QByteArray origin = file.toUtf8();
        QCOMPARE(QmlWarnings::breach(message, file.isEmpty() ? nullptr : origin.constData()), rule);
    }
};

int main(int argc, char **argv)
{
    // Created before the branch because the child needs it too, for its Image cases; failsTheTest
    // has set the offscreen platform for it.
    QGuiApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--child") == 0) {
        QmlWarningCases cases;
        QStringList arguments = app.arguments();
        // Without --child the rest reads as an ordinary QtTest command line: "prog --child
        // ownBindingLoop otherWarning" becomes "prog ownBindingLoop otherWarning", which runs
        // those two functions in turn.
        arguments.removeAt(1);
        // Owns the bytes that childArgv points into, so it has to live until exec() returns.
        std::vector<QByteArray> kept;
        std::vector<char *> childArgv;
        for (const QString &argument : arguments)
            kept.push_back(argument.toLocal8Bit());
        for (QByteArray &argument : kept)
            childArgv.push_back(argument.data());
        return QmlWarnings::exec(&cases, int(childArgv.size()), childArgv.data());
    }
    TestQmlWarnings test;
    // The outer tests run under the same warning check that they are testing.
    return QmlWarnings::exec(&test, argc, argv);
}

#include "test_qml_warnings.moc"
