#include "app/locator.h"
#include "core/widgets/snackbar_service.h"
#include "support/file_dialogs.h"
#include "support/quick_items.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

using namespace QuickItems;

namespace {

// A copy of the system's QML folder, made of links, without one module: as a machine
// that lacks its package sees it.
bool mirrorWithout(const QString &from, const QString &to, const QString &hidden)
{
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString inner = source.filePath(name);
        const QString relative = QDir(QLibraryInfo::path(QLibraryInfo::QmlImportsPath)).relativeFilePath(inner);
        if (relative == hidden)
            continue;
        if (hidden.startsWith(relative + QLatin1Char('/'))) {
            QDir().mkpath(QDir(to).filePath(name));
            if (!mirrorWithout(inner, QDir(to).filePath(name), hidden))
                return false;
        } else if (!QFile::link(inner, QDir(to).filePath(name))) {
            return false;
        }
    }
    return true;
}

} // namespace

// Runs in a process of its own: once a module's types are in, they stay for the process.
class TestFileDialogFallback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareViews(); }

    // Without the module the built-in dialogs need, a click on either button leaves the
    // window up, opens nothing and tells the user in Persian.
    void aDialogThatCannotBeBuiltSaysSo_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("file") << QStringLiteral("openFile");
        QTest::newRow("folder") << QStringLiteral("openFolder");
    }
    void aDialogThatCannotBeBuiltSaysSo()
    {
        QFETCH(QString, button);
        SnackbarService::instance()->reset();
        QTemporaryDir imports;
        QVERIFY(mirrorWithout(QLibraryInfo::path(QLibraryInfo::QmlImportsPath), imports.path(),
                              QStringLiteral("Qt/labs/folderlistmodel")));
        QVERIFY(!QFile::exists(imports.filePath(QStringLiteral("Qt/labs/folderlistmodel/qmldir"))));
        QVERIFY(QFile::exists(imports.filePath(QStringLiteral("QtQuick/Dialogs/qmldir"))));

        Locator registry;
        LocatorOverride scope(registry);
        QQuickView view;
        view.engine()->setImportPathList(
            {imports.path(), QStringLiteral("qrc:/qt/qml"), QStringLiteral("qrc:/qt-project.org/imports")});
        view.setSource(QUrl::fromLocalFile(QStringLiteral(VELMORA_TEST_QML_DIR "/FileDialogScene.qml")));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(QDebug::toString(view.errors())));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        click(&view, find(view.rootObject(), button));
        QTRY_COMPARE(SnackbarService::instance()->currentText(), QStringLiteral("خطایی رخ داده است"));
        QCOMPARE(view.rootObject()->property("opened").toInt(), 0);
        QVERIFY(!openFileDialogItem(&view));
        // Still answering.
        click(&view, find(view.rootObject(), button));
        QTest::qWait(50);
        QVERIFY(view.isVisible());
    }

    // With the module there, the same click opens the dialog.
    void theDialogOpensWithTheModule()
    {
        Locator registry;
        LocatorOverride scope(registry);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(QStringLiteral(VELMORA_TEST_QML_DIR "/FileDialogScene.qml")));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        click(&view, find(view.rootObject(), QStringLiteral("openFile")));
        QTRY_VERIFY(openFileDialogItem(&view));
        QCOMPARE(view.rootObject()->property("opened").toInt(), 1);
    }
};

QTEST_MAIN(TestFileDialogFallback)
#include "test_file_dialog_fallback.moc"
