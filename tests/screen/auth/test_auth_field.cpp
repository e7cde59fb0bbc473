// The sign-in field with its eye button, with no width of its own (as a form's column lays it
// out first): the button sits at the end of the reading direction, the text keeps clear of
// it, a click on it asks to show or hide the text, and laying it out warns of nothing (the
// QML warning check fails the test on a binding loop).
#include "support/quick_items.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

class TestAuthField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }

    void eyeAtTheEnd_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("eyeLeft");
        QTest::newRow("right to left") << true << true;
        QTest::newRow("left to right") << false << false;
    }
    void eyeAtTheEnd()
    {
        QFETCH(bool, rightToLeft);
        QFETCH(bool, eyeLeft);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.resize(480, 120);
        QQmlComponent component(view.engine());
        component.setData(
            QByteArray("import QtQuick\nimport Velmora\nItem {\n    width: 480; height: 120\n"
                       "    LayoutMirroring.enabled: ")
                + (rightToLeft ? "true" : "false")
                + "\n    LayoutMirroring.childrenInherit: true\n"
                  "    AuthField { objectName: \"field\"; x: 20; y: 20; showEyeButton: true; hidden: true;"
                  " text: \"secret-password\" }\n}",
            QUrl(QStringLiteral("qrc:/test/Field.qml")));
        QQuickItem *root = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        view.setContent(QUrl(), &component, root);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QQuickItem *field = find(root, QStringLiteral("field"));
        QQuickItem *eye = find(root, QStringLiteral("eyeButton"));
        QVERIFY(field && eye && eye->isVisible());
        QVERIFY(field->width() > 0);
        const QRectF eyeBox = eye->mapRectToItem(field, QRectF(0, 0, eye->width(), eye->height()));
        QCOMPARE(eyeBox.center().x() < field->width() / 2, eyeLeft);
        // The text's padding on the button's side covers the button; the other side keeps 14 px.
        const qreal eyeSide = field->property(eyeLeft ? "leftPadding" : "rightPadding").toReal();
        const qreal otherSide = field->property(eyeLeft ? "rightPadding" : "leftPadding").toReal();
        QVERIFY2(eyeLeft ? eyeSide >= eyeBox.right() : field->width() - eyeSide <= eyeBox.left(),
                 qPrintable(
                     QStringLiteral("padding %1, button %2..%3").arg(eyeSide).arg(eyeBox.left()).arg(eyeBox.right())));
        QCOMPARE(otherSide, 14.0);

        QSignalSpy clicked(field, SIGNAL(eyeClicked()));
        const QPoint at = eye->mapToScene(QPointF(eye->width() / 2, eye->height() / 2)).toPoint();
        QTest::mouseMove(&view, at - QPoint(30, 0));
        QTest::mouseMove(&view, at);
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(TestAuthField)
#include "test_auth_field.moc"
