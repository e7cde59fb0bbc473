// The theme's tints against the colours QML makes of the same numbers: a tint that rounded its
// alpha to 8 bits would paint the pages that used to write those numbers a shade off.
#include <QColor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// The QML module is linked in as a static plugin, and this reference pulls it into the test
// program. Without it, "import Velmora" in evaluate() could find no module.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

class TestTheme : public QObject
{
    Q_OBJECT

    QColor evaluate(const QString &expression)
    {
        QQmlComponent component(&engine);
        // The expression becomes the value of a typed color property, so a name, an Qt.rgba() call
        // and a quoted string all go through the same QML conversion before they are compared.
        component.setData(QStringLiteral("import QtQuick\nimport Velmora\nQtObject { property color value: %1 }")
                              .arg(expression)
                              .toUtf8(),
                          QUrl());
        // create() hands over ownership, and gives null when the text does not compile or an
        // import fails.
        std::unique_ptr<QObject> object(component.create());
        if (!object) {
            qWarning().noquote() << component.errorString();
            return {};
        }
        return object->property("value").value<QColor>();
    }

    // One engine serves all rows, so the import path set in initTestCase() holds for each
    // evaluate().
    QQmlEngine engine;

private Q_SLOTS:
    void initTestCase() { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    void tintEqualsItsNumbers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("numbers");
        // 0.07 and 0.86 have no exact 8-bit alpha; 0 and 0.5 are the ends of a gradient.
        QTest::newRow("white text at 60 %") << "text60Color"
                                            << "Qt.rgba(1, 1, 1, 0.6)";
        // In 8 bits 0.86 becomes 219 of 255, or about 0.8588. QColor keeps 16 bits a channel, so
        // the comparison sees that difference.
        QTest::newRow("white text at 86 %") << "text86Color"
                                            << "Qt.rgba(1, 1, 1, 0.86)";
        QTest::newRow("hairline at 7 %") << "line07Color"
                                         << "Qt.rgba(1, 1, 1, 0.07)";
        QTest::newRow("clear white") << "fill00Color"
                                     << "Qt.rgba(1, 1, 1, 0)";
        QTest::newRow("modal shade") << "shade54Color"
                                     << "Qt.rgba(0, 0, 0, 0.54)";
        // The channels are read from the theme's own blue, so this row tests the alpha and not the
        // shade of blue.
        QTest::newRow("accent tint") << "blue24Color"
                                     << "Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.24)";
        QTest::newRow("accent at half") << "blue50Color"
                                        << "Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.5)";
        QTest::newRow("green tint") << "green08Color"
                                    << "Qt.rgba(0.29, 0.87, 0.5, 0.08)";
    }
    void tintEqualsItsNumbers()
    {
        QFETCH(QString, name);
        QFETCH(QString, numbers);
        const QColor fromTheme = evaluate(QStringLiteral("Theme.") + name);
        const QColor fromNumbers = evaluate(numbers);
        // A failed evaluate() returns an invalid colour, and two of those would compare equal.
        QVERIFY(fromNumbers.isValid());
        QCOMPARE(fromTheme, fromNumbers);
        // Held as RGB, as the numbers are written.
        QCOMPARE(fromTheme.toRgb(), fromTheme);
    }

    void hexColourEqualsItsString_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hex");
        QTest::newRow("card") << "cardColor"
                              << "#131321";
        // Eight digits put the alpha first: BF is 191 of 255, about 0.75.
        QTest::newRow("veil, with its alpha") << "veilColor"
                                              << "#BF131321";
    }
    void hexColourEqualsItsString()
    {
        QFETCH(QString, name);
        QFETCH(QString, hex);
        // The added quotes make the hex digits a QML string, which the color property then parses.
        QCOMPARE(evaluate(QStringLiteral("Theme.") + name), evaluate(QLatin1Char('"') + hex + QLatin1Char('"')));
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
