/*
 * Redefines the wrapper behind Qt Test's main macros so that the generated main() runs the test
 * object through QmlWarnings::exec(). QTest must be included first, because its own definition is
 * the one removed here.
 */
#pragma once
// Put before every test's own sources (tests/CMakeLists.txt): QTEST_MAIN and
// QTEST_GUILESS_MAIN run the test with the QML warning check.
#include "support/qml_warnings.h"

#include <QTest>

#undef QTEST_MAIN_WRAPPER
// The variadic part holds the set-up statements the main macro passes in, and it runs before the
// test object is constructed.
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                                            \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QmlWarnings::exec(&tc, argc, argv);                                                                     \
    }
