/*
 * Checks the view helpers that need no window, then the queue behind the snackbars. Most tests
 * come in pairs: a function ending in _data fills a table, and the test of the same name runs once
 * for each row with the values it fetches. The snackbar tests take the view's part themselves:
 * they attach a host and report when a message has gone. The service they talk to is one shared
 * instance, so what one test leaves in it is what the next one starts with.
 */
#include "core/widgets/snackbar_service.h"
#include "core/widgets/view_format.h"
#include "utils/service_url.h"

#include <QObject>
#include <QTest>

using VelmoraWidgets::DeviceIcon;

// Makes the enum known to the meta-type system, through which the table columns and QFETCH pass
// their values. It stands outside the namespaces and ahead of the first use.
Q_DECLARE_METATYPE(DeviceIcon)

namespace {
Genre genre(qint64 id, const QString &name)
{
    Genre g;
    g.id = id;
    g.name = name;
    return g;
}

// The order of the ids is kept, and the label follows that order, so the rows below can test it.
Post postWithGenres(QList<qint64> ids)
{
    Post post;
    post.genresId = std::move(ids);
    return post;
}
} // namespace

class TestViewHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void persianDigits_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("۰");
        QTest::newRow("thirty") << qint64(30) << QStringLiteral("۳۰");
        QTest::newRow("105") << qint64(105) << QStringLiteral("۱۰۵");
        // The number is larger than 32 bits can hold, so the row also fails if the value is
        // narrowed to an int on the way.
        QTest::newRow("every digit") << qint64(9876543210) << QStringLiteral("۹۸۷۶۵۴۳۲۱۰");
        QTest::newRow("negative keeps its sign in front") << qint64(-42) << QStringLiteral("-۴۲");
        // The smallest qint64 has no positive counterpart in the type: turning the sign first and
        // writing the digits afterwards would overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << QStringLiteral("-۹۲۲۳۳۷۲۰۳۶۸۵۴۷۷۵۸۰۸");
    }
    void persianDigits()
    {
        QFETCH(qint64, n);
        QFETCH(QString, shown);
        QCOMPARE(VelmoraWidgets::toPersianDigits(n), shown);
    }

    void deviceIcon_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<DeviceIcon>("icon");
        QTest::newRow("browser") << "web"
                                 << "Chrome on Windows" << DeviceIcon::browser;
        QTest::newRow("firefox in the name") << "desktop"
                                             << "Firefox" << DeviceIcon::browser;
        // Both "tv" in the type and "Chrome" in the name match here. The row fixes the order of
        // the rules: television is settled before browser.
        QTest::newRow("tv before browser") << "androidtv"
                                           << "Chrome" << DeviceIcon::television;
        QTest::newRow("tv in the name, any case") << "android"
                                                  << "Living room TV" << DeviceIcon::television;
        QTest::newRow("television") << ""
                                    << "Samsung Television" << DeviceIcon::television;
        // Neither a television nor a browser word matches, which leaves the laptop as the
        // fallback. The next row shows the same for empty texts.
        QTest::newRow("plain desktop") << "desktop"
                                       << "Linux" << DeviceIcon::laptop;
        QTest::newRow("nothing") << ""
                                 << "" << DeviceIcon::laptop;
        // The words are looked for in the type, a space and the name together.
        QTest::newRow("across the space") << "smart"
                                          << "tv" << DeviceIcon::television;
    }
    void deviceIcon()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(DeviceIcon, icon);
        Device device;
        device.type = type;
        device.name = name;
        QCOMPARE(VelmoraWidgets::iconForDevice(device), icon);
    }

    void genreLabel_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QList<Genre>>("genres");
        QTest::addColumn<QString>("label");
        // Id 1 stands in the list twice, with different names, so the first row can tell which of
        // the two is taken.
        const QList<Genre> four = {genre(1, "اکشن"), genre(2, "درام"), genre(3, "کمدی"), genre(1, "ماجرایی")};
        // Traced: 3 gives the first name, 9 has no genre and is passed over, 1 gives its later
        // name, and 2 is left out as two names are found. The post's order counts, since the list
        // itself has 1 before 3.
        QTest::newRow("later name wins, unknown skipped, two at most")
            << QList<qint64>{3, 9, 1, 2} << four << QStringLiteral("کمدی\u060C ماجرایی");
        QTest::newRow("one known genre") << QList<qint64>{9, 2} << four << QStringLiteral("درام");
        QTest::newRow("no genres known") << QList<qint64>{2} << QList<Genre>{} << QString();
        QTest::newRow("post without genres") << QList<qint64>{} << four << QString();
        // Genre 5 is known but has no name. It must use up neither one of the two places nor a
        // separator, so 3 and 2 fill the label.
        QTest::newRow("empty names skipped")
            << QList<qint64>{5, 3, 2} << QList<Genre>{genre(5, ""), genre(3, "کمدی"), genre(2, "درام")}
            << QStringLiteral("کمدی\u060C درام");
        QTest::newRow("own order") << QList<qint64>{2, 3} << four << QStringLiteral("درام\u060C کمدی");
    }
    void genreLabel()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QList<Genre>, genres);
        QFETCH(QString, label);
        QCOMPARE(PostFormat::genreLabel(postWithGenres(ids), genres), label);
    }

    void firstGrapheme_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("initial");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("persian") << QStringLiteral("سارا") << QStringLiteral("س");
        // The letter and its accent are two code units but one character to a reader. Taking the
        // first unit alone would lose the accent.
        QTest::newRow("combining mark stays") << QStringLiteral("e\u0301mile") << QStringLiteral("e\u0301");
        // This character takes two UTF-16 units. Cutting after the first would leave half a pair,
        // which is no valid text.
        QTest::newRow("surrogate pair stays") << QStringLiteral("\U0001F600 smile") << QStringLiteral("\U0001F600");
        QTest::newRow("latin") << QStringLiteral("sample_user") << QStringLiteral("s");
    }
    void firstGrapheme()
    {
        QFETCH(QString, text);
        QFETCH(QString, initial);
        QCOMPARE(VelmoraWidgets::firstGrapheme(text), initial);
    }

    // An address that passes comes back as given apart from the blanks around it, and a refused
    // one comes back as an empty string.
    void serviceUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("passed");
        QTest::newRow("https") << "https://cdn.example/p.jpg"
                               << "https://cdn.example/p.jpg";
        QTest::newRow("http") << "http://127.0.0.1:8080/img/a.png"
                              << "http://127.0.0.1:8080/img/a.png";
        // The scheme is compared without regard to case, yet the text returned keeps its capitals:
        // it is not rewritten into a normal form.
        QTest::newRow("upper-case scheme") << "HTTPS://cdn.example/p.jpg"
                                           << "HTTPS://cdn.example/p.jpg";
        QTest::newRow("blanks around") << "  https://cdn.example/p.jpg "
                                       << "https://cdn.example/p.jpg";
        QTest::newRow("file") << "file:///etc/hostname"
                              << "";
        QTest::newRow("qrc") << "qrc:/qt/qml/Velmora/assets/img/arrow_left.svg"
                             << "";
        QTest::newRow("data") << "data:image/png;base64,AAAA"
                              << "";
        QTest::newRow("relative path") << "/etc/hostname"
                                       << "";
        // The scheme would pass, but three slashes leave the host empty, and that alone is enough
        // to refuse the address.
        QTest::newRow("no host") << "http:///etc/hostname"
                                 << "";
        QTest::newRow("ftp") << "ftp://example.com/a.jpg"
                             << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void serviceUrl()
    {
        QFETCH(QString, address);
        QFETCH(QString, passed);
        QCOMPARE(ServiceUrl::safe(address), passed);
    }

    // Models hand only http and https addresses to QML.
    void modelGettersPassTheGate()
    {
        Post post;
        post.thumbnail = QStringLiteral("file:///etc/hostname");
        post.bgThumbnail = QStringLiteral("https://cdn.example/bg.jpg");
        // Reads the property through the meta-object, as QML does, and not the C++ field of the
        // same name. Post is a gadget and no QObject, hence readOnGadget.
        QCOMPARE(Post::staticMetaObject.property(Post::staticMetaObject.indexOfProperty("thumbnail"))
                     .readOnGadget(&post)
                     .toString(),
                 QString());
        QCOMPARE(Post::staticMetaObject.property(Post::staticMetaObject.indexOfProperty("bgThumbnail"))
                     .readOnGadget(&post)
                     .toString(),
                 QStringLiteral("https://cdn.example/bg.jpg"));
        // The raw value stays for C++ (it is stored and sent as it came).
        QCOMPARE(post.thumbnail, QStringLiteral("file:///etc/hostname"));
    }

    void snackbarTrimsAndDropsWithoutHost()
    {
        SnackbarService *service = SnackbarService::instance();
        service->detachHost(nullptr);
        showVelmoraSnackbarMessage(QStringLiteral("before the view"));
        showVelmoraSnackbar(this, QStringLiteral("before the view"));
        // With no host a message is dropped and not kept for later: it becomes neither the current
        // one, whose id would differ from 0, nor a pending one.
        QCOMPARE(service->currentId(), 0);
        QCOMPARE(service->pendingCount(), 0);

        QObject host;
        service->attachHost(&host);
        showVelmoraSnackbar(this, QStringLiteral("  \n پیام  \t"));
        QCOMPARE(service->currentText(), QStringLiteral("پیام"));
        QCOMPARE(service->currentPlain(), false);
    }

    void snackbarQueuesWithAView()
    {
        SnackbarService *service = SnackbarService::instance();
        // The host lives as long as this function. When it is destroyed the service forgets its
        // messages, so the next test finds the queue empty.
        QObject host;
        service->attachHost(&host);
        showVelmoraSnackbar(this, QStringLiteral("a"));
        showVelmoraSnackbar(this, QStringLiteral("b"));
        QCOMPARE(service->currentText(), QStringLiteral("a"));
        QCOMPARE(service->hiding(), false);
        QCOMPARE(service->pendingTexts(), QStringList{QStringLiteral("b")});
        // A message leaves in two steps: hideCurrent starts it, and finished with its id tells
        // that it has gone. The next text moves up after the second step.
        service->hideCurrent(); // its time is up
        service->finished(service->currentId());
        QCOMPARE(service->currentText(), QStringLiteral("b"));
        QCOMPARE(service->pendingCount(), 0);
        // A late report for a message that has gone changes nothing.
        service->finished(service->currentId() - 1);
        QCOMPARE(service->currentText(), QStringLiteral("b"));
    }

    void snackbarMessageReplaces()
    {
        SnackbarService *service = SnackbarService::instance();
        QObject host;
        service->attachHost(&host);
        showVelmoraSnackbarMessage(QStringLiteral("a"));
        QCOMPARE(service->currentText(), QStringLiteral("a"));
        QCOMPARE(service->hiding(), false);
        // Unlike showVelmoraSnackbar, this call does not let the message on show run its time: it
        // sets it hiding while the new text waits.
        showVelmoraSnackbarMessage(QStringLiteral("b"));
        // "a" leaves at once; "b" follows when it has gone.
        QCOMPARE(service->hiding(), true);
        QCOMPARE(service->pendingTexts(), QStringList{QStringLiteral("b")});
        service->finished(service->currentId());
        QCOMPARE(service->currentText(), QStringLiteral("b"));
        QCOMPARE(service->hiding(), false);
    }

    void snackbarPlainQueues()
    {
        SnackbarService *service = SnackbarService::instance();
        QObject host;
        service->attachHost(&host);
        // Plain messages are trimmed like the others and differ by the flag, which tells the view
        // which kind it has.
        showPlainSnackbar(this, QStringLiteral(" لینک کپی شد "));
        QCOMPARE(service->currentText(), QStringLiteral("لینک کپی شد"));
        QCOMPARE(service->currentPlain(), true);
    }

    void snackbarHostGoneDropsEverything()
    {
        SnackbarService *service = SnackbarService::instance();
        {
            // The inner block ends the host's life before the checks. Both the message on show and
            // the waiting one must go with it, and the later "c" must not be stored.
            QObject host;
            service->attachHost(&host);
            showVelmoraSnackbar(this, QStringLiteral("a"));
            showVelmoraSnackbar(this, QStringLiteral("b"));
        }
        QCOMPARE(service->hasHost(), false);
        QCOMPARE(service->currentId(), 0);
        QCOMPARE(service->pendingCount(), 0);
        showVelmoraSnackbarMessage(QStringLiteral("c"));
        QCOMPARE(service->currentId(), 0);
    }
};

// Runs with a core application alone, so these tests need no display.
QTEST_GUILESS_MAIN(TestViewHelpers)
#include "test_view_helpers.moc"
