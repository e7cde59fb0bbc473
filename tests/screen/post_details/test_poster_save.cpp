/*
 * Runs PosterSave::save against a local http service and checks its result together with what is
 * left in the target file. init() starts a fresh service with its canned answers and removes the
 * target, because the temporary folder is shared by the whole run. The tests either put old bytes
 * there first or count on the file being absent, so a failed save shows up as unchanged content or
 * as no file.
 */
#include "support/fake_service.h"
#include "screen/post_details/poster_saver.h"

#include <QCoroTask>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

// The poster save against a plain http service on loopback.
class TestPosterSave : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeService> storage;
    QNetworkAccessManager manager;
    QTemporaryDir dir;

    QString target() const { return dir.filePath(QStringLiteral("poster.jpg")); }
    // The QFile closes as it goes out of scope, so the old bytes are on disk before save() runs.
    void keepOldFile()
    {
        QFile file(target());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // A file that cannot be opened reads as empty, which matches neither "old" nor "JPEGDATA".
    QByteArray written() const
    {
        QFile file(target());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Blocks on the coroutine while the event loop keeps running, which the network reply needs.
    bool save(const QString &address, qint64 cap = PosterSave::maxBytes)
    {
        return QCoro::waitFor(PosterSave::save(&manager, address, target(), cap));
    }

private Q_SLOTS:
    void init()
    {
        storage = FakeService::plain();
        storage->on("GET", QStringLiteral("/img/p.jpg"), FakeAnswer::bytes(200, "JPEGDATA", "image/jpeg"));
        storage->on("GET", QStringLiteral("/img/empty.jpg"), FakeAnswer::bytes(200, "", "image/jpeg"));
        storage->on("GET", QStringLiteral("/img/big.jpg"), FakeAnswer::bytes(200, QByteArray(4096, 'x'), "image/jpeg"));
        storage->on("GET", QStringLiteral("/img/gone.jpg"), FakeAnswer::text(404, "no"));
        QFile::remove(target());
    }

    void writesTheFetchedBytes()
    {
        keepOldFile();
        QVERIFY(save(storage->origin() + QStringLiteral("/img/p.jpg")));
        QCOMPARE(written(), QByteArray("JPEGDATA"));
        const FakeRequest request = storage->requests().last();
        QVERIFY(!request.hasHeader("VELMORA-API-KEY"));
    }

    // Every failure leaves the file already there untouched.
    void failuresKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("cap");
        QTest::newRow("empty body") << "/img/empty.jpg" << PosterSave::maxBytes;
        QTest::newRow("not found") << "/img/gone.jpg" << PosterSave::maxBytes;
        // The answer is a 200 with 4096 bytes, so the cap of 1024 is what makes this row fail.
        QTest::newRow("over the cap") << "/img/big.jpg" << qint64(1024);
    }
    void failuresKeepTheOldFile()
    {
        QFETCH(QString, path);
        QFETCH(qint64, cap);
        keepOldFile();
        QVERIFY(!save(storage->origin() + path, cap));
        QCOMPARE(written(), QByteArray("old"));
    }

    // A local or resource address from the service is never copied out.
    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("qrc") << "qrc:/qt/qml/Velmora/assets/img/flag.svg";
        QTest::newRow("empty") << "";
    }
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, address);
        QVERIFY(!save(address));
        // init() removed the target, so a file here could only come from the refused save.
        QVERIFY(!QFile::exists(target()));
    }
};

QTEST_GUILESS_MAIN(TestPosterSave)
#include "test_poster_save.moc"
