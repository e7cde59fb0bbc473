// The form picker opened with the pointer over each kind of list the pages hand it: its rows
// show the entries' labels, none is lit or marked chosen before a choice, and a pick shows its
// label in the field.
#include "support/quick_items.h"
#include "support/screenshots.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QStringListModel>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// Moves the pointer there in a few steps, as a hand does, and clicks.
void moveAndClick(QQuickWindow *window, QPoint from, QPoint to)
{
    // The multiplication comes before the division, so the last step lands exactly on the target.
    // From (5, 5) to (65, 35) the first stop is (15, 10). The moves and pauses let hover handling
    // run before the click.
    for (int step = 1; step <= 6; ++step) {
        QTest::mouseMove(window, from + (to - from) * step / 6);
        QTest::qWait(10);
    }
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, to);
}

QList<QQuickItem *> rowsIn(QQuickView &view)
{
    // The search starts at the window's content item because the rows of an open popup are not
    // under the picker itself. They are sorted by index since the order in which they are found
    // need not be the order on screen.
    QList<QQuickItem *> rows = findAll(view.contentItem(), QStringLiteral("formPickerRow"));
    std::sort(rows.begin(), rows.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->property("index").toInt() < b->property("index").toInt(); });
    return rows;
}

QString rowText(QQuickItem *row)
{
    // The text is read from the row's content item, so it is what the row displays and not what
    // the model holds.
    return row->property("contentItem").value<QQuickItem *>()->property("text").toString();
}

QColor rowColour(QQuickItem *row)
{
    // The tests use this colour to tell a chosen row from the others: white means not chosen.
    return row->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
}

} // namespace

class TestFormPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }

    void labelsOfEveryList_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("textRole");
        QTest::addColumn<QStringList>("labels");
        const QStringList types{QStringLiteral("فیلم"), QStringLiteral("سریال")};
        const QStringList topics{QStringLiteral("مالی"), QStringLiteral("فنی"), QStringLiteral("اکانت")};
        // The role names the field that holds the label: "name" in a record and "display" in an
        // item model. Plain texts have no fields, so their role is empty.
        QTest::newRow("records") << QStringLiteral("records") << QStringLiteral("name") << topics;
        QTest::newRow("texts from the controller") << QStringLiteral("stringList") << QStringLiteral("") << types;
        QTest::newRow("texts of a script array") << QStringLiteral("texts") << QStringLiteral("") << types;
        QTest::newRow("labels of an item model") << QStringLiteral("itemModel") << QStringLiteral("display") << types;
    }
    void labelsOfEveryList()
    {
        QFETCH(QString, kind);
        QFETCH(QString, textRole);
        QFETCH(QStringList, labels);

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(QStringLiteral(VELMORA_TEST_QML_DIR "/PickerScene.qml")));
        QVERIFY(view.rootObject());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem *picker = find(view.rootObject(), QStringLiteral("picker"));
        QVERIFY(picker);

        QStringListModel itemModel(labels);
        QVariant model;
        // The same labels are packed in four different ways, as the picker has to read each form.
        // The record ids start at 7 so that they differ from the row numbers: the second row has
        // id 8 but index 1.
        if (kind == "records") {
            QVariantList records;
            for (int i = 0; i < labels.size(); ++i)
                records << QVariantMap{{"id", i + 7}, {"name", labels[i]}};
            model = records;
        } else if (kind == "stringList") {
            // This stays a QStringList inside the variant, unlike the next branch, where the texts
            // are separate values in a QVariantList.
            model = QVariant::fromValue(labels);
        } else if (kind == "texts") {
            QVariantList texts;
            for (const QString &label : labels)
                texts << label;
            model = texts;
        } else {
            // The cast makes the variant hold a QObject pointer, a type QML can take as a model
            // object.
            model = QVariant::fromValue(static_cast<QObject *>(&itemModel));
        }
        picker->setProperty("textRole", textRole);
        picker->setProperty("model", model);
        // The picker must have taken in the new model before it is opened, otherwise the rows
        // could be those of the old one.
        QTRY_COMPARE(picker->property("count").toInt(), int(labels.size()));
        QQuickItem *field = find(picker, QStringLiteral("formPickerText"));
        // As long as nothing is picked the field shows its prompt, not the first entry.
        QCOMPARE(field->property("text").toString(), QStringLiteral("انتخاب نوع"));

        // Opened with the pointer: every label, nothing lit, nothing marked as chosen.
        moveAndClick(&view, QPoint(5, 5), centreOf(picker));
        // The popup counts as opened once its enter transition has ended, so the rows are no
        // longer moving when they are read and clicked.
        QTRY_VERIFY(picker->property("popup").value<QObject *>()->property("opened").toBool());
        QTest::qWait(50);
        QList<QQuickItem *> rows = rowsIn(view);
        QCOMPARE(rows.size(), labels.size());
        Screenshots::save(view.grabWindow(), QStringLiteral("form-picker-open-") + kind);
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rowText(rows[i]), labels[i]);
            // The pointer rests over the picker after the click, which must not light a row before
            // the user moves onto one.
            QVERIFY2(!rows[i]->property("highlighted").toBool(), qPrintable(QStringLiteral("row %1 lit").arg(i)));
            QCOMPARE(rowColour(rows[i]), QColor(Qt::white));
        }

        // The second entry picked: the field shows it, and the list marks it when opened again.
        moveAndClick(&view, centreOf(picker), centreOf(rows[1]));
        QTRY_VERIFY(!picker->property("popup").value<QObject *>()->property("visible").toBool());
        // The pick is reported by position, so the second row gives 1 for records as well, where
        // its id would be 8.
        QCOMPARE(picker->property("picked").toInt(), 1);
        QCOMPARE(field->property("text").toString(), labels[1]);
        moveAndClick(&view, QPoint(5, 5), centreOf(picker));
        QTRY_VERIFY(picker->property("popup").value<QObject *>()->property("opened").toBool());
        QTest::qWait(50);
        // The rows are collected again because those from the first opening may have been
        // destroyed when the popup closed.
        rows = rowsIn(view);
        Screenshots::save(view.grabWindow(), QStringLiteral("form-picker-chosen-") + kind);
        // The comparison works in both directions: the row at index 1 must not be white, and the
        // others must be.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rowColour(rows[i]) == QColor(Qt::white), i != 1);
        // Closes the reopened popup before the view goes away at the end of the test.
        QTest::keyClick(&view, Qt::Key_Escape);
    }
};

QTEST_MAIN(TestFormPicker)
#include "test_form_picker.moc"
