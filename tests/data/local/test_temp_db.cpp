/*
 * Exercises the process-wide state held by TempDb and the PostType helpers, from C++ and through
 * QML bindings. The tests share one TempDb instance, so a value left behind by one is seen by the
 * next; those that change state therefore put the empty or false values back at the end. Signal
 * spies count change notifications, while the QML test checks that live bindings follow the
 * setters. The PostType checks are table-driven and do not touch the shared state.
 */
#include "data/local/post_type.h"
#include "data/local/temp_db.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in as a static plugin; this reference pulls it into the executable so
// that "import Velmora" can resolve at run time.
Q_IMPORT_QML_PLUGIN(VelmoraPlugin)

Q_DECLARE_METATYPE(PostType)

class TestTempDb : public QObject
{
    Q_OBJECT

private slots:
    // Must stay the first slot: Qt Test runs private slots in declaration order, and this one
    // reads the state before any setter has been called.
    void initialValues()
    {
        QCOMPARE(TempDb::isLoggedIn(), false);
        QCOMPARE(TempDb::haveUnreadNotif(), false);
        QCOMPARE(TempDb::vipInfo().haveVip, false);
        QCOMPARE(TempDb::vipInfo().days, 0);
        QCOMPARE(TempDb::vipInfo().percentage, 0);
        QVERIFY(TempDb::homeSections().isEmpty());
        QVERIFY(TempDb::genres().isEmpty());
        QVERIFY(TempDb::departments().isEmpty());
        QVERIFY(TempDb::countries().isEmpty());
        QVERIFY(TempDb::languages().isEmpty());
        QVERIFY(TempDb::ageRates().isEmpty());
        QVERIFY(TempDb::networks().isEmpty());
        // QString comparison treats null and empty as equal, so these checks accept either form.
        QCOMPARE(TempDb::apiKey, QString());
        QCOMPARE(TempDb::username(), QString());
        QCOMPARE(TempDb::avatar(), QString());
        QCOMPARE(TempDb::supportLink(), QString());
    }

    void booleansNotifyOnlyOnChange()
    {
        // A spy counts only emissions made after its construction, so both are created before the
        // first setter call.
        QSignalSpy logged(TempDb::instance(), &TempDb::isLoggedInChanged);
        QSignalSpy unread(TempDb::instance(), &TempDb::haveUnreadNotifChanged);
        TempDb::setIsLoggedIn(true);
        // Repeating the current value must not emit: true, true gives one signal, and the
        // following false brings the total to two.
        TempDb::setIsLoggedIn(true);
        QCOMPARE(logged.count(), 1);
        TempDb::setIsLoggedIn(false);
        QCOMPARE(logged.count(), 2);
        // Relies on the flag already being false, which is why a test that sets it has to reset it
        // before returning.
        TempDb::setHaveUnreadNotif(false);
        QCOMPARE(unread.count(), 0);
        TempDb::setHaveUnreadNotif(true);
        TempDb::setHaveUnreadNotif(true);
        QCOMPARE(unread.count(), 1);
        TempDb::setHaveUnreadNotif(false);
    }

    // A newly made record or list is a new value even when it equals the old one.
    void recordsAndListsAlwaysNotify()
    {
        QSignalSpy vip(TempDb::instance(), &TempDb::vipInfoChanged);
        QSignalSpy sections(TempDb::instance(), &TempDb::homeSectionsChanged);
        VipInfo info;
        info.haveVip = true;
        info.days = 12;
        TempDb::setVipInfo(info);
        // The copy has identical contents but still has to notify, giving two signals for two
        // calls.
        TempDb::setVipInfo(VipInfo(info));
        QCOMPARE(vip.count(), 2);
        QCOMPARE(TempDb::vipInfo().days, 12);
        // The list is already empty here, yet both calls are expected to emit. The count is
        // checked before the one-element list is set, which would add a third.
        TempDb::setHomeSections({});
        TempDb::setHomeSections({});
        QCOMPARE(sections.count(), 2);
        TempDb::setHomeSections({HomeSection(GenresSection{QStringLiteral("g")})});
        QCOMPARE(TempDb::homeSections().size(), 1);
        // A section holds one of several section types, so the test asks which type is stored as
        // well as how many sections there are.
        QVERIFY(TempDb::homeSections().first().is<GenresSection>());
        TempDb::setVipInfo(VipInfo());
        TempDb::setHomeSections({});
    }

    // Strings are compared by value: the second "u" is a separate but equal QString and adds no
    // signal, so the count stays at one.
    void plainFieldsNotifyOnChange()
    {
        QSignalSpy user(TempDb::instance(), &TempDb::usernameChanged);
        TempDb::setUsername(QStringLiteral("u"));
        TempDb::setUsername(QStringLiteral("u"));
        QCOMPARE(user.count(), 1);
        QCOMPARE(TempDb::username(), QStringLiteral("u"));
        TempDb::setUsername(QString());
    }

    void reachableFromQml()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // Each property is a binding on the singleton, re-evaluated when the matching change
        // signal fires. The length guards matter because the lists start empty: without them,
        // reading the name of element 0 would be an error, and departmentId falls back to -1.
        component.setData(R"(
            import QtQml
            import Velmora
            QtObject {
                property bool logged: TempDb.isLoggedIn
                property int days: TempDb.vipInfo.days
                property bool unread: TempDb.haveUnreadNotif
                property string user: TempDb.username
                property string avatar: TempDb.avatar
                property string support: TempDb.supportLink
                property int genreCount: TempDb.genres.length
                property string firstGenre: TempDb.genres.length > 0 ? TempDb.genres[0].name : ""
                property string firstCountry: TempDb.countries.length > 0 ? TempDb.countries[0].name : ""
                property int departmentId: TempDb.departments.length > 0 ? TempDb.departments[0].id : -1
                property int lists: TempDb.languages.length + TempDb.ageRates.length + TempDb.networks.length
                property int movie: PostType.movie
                property int animation: PostType.animation
            })",
                          QUrl(QStringLiteral("qrc:/test.qml")));
        // create() returns null if the QML failed to compile, and the check below then prints the
        // component's errors. Being declared after the engine, the object is destroyed before it.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("logged").toBool(), false);
        QCOMPARE(object->property("movie").toInt(), 0);
        QCOMPARE(object->property("animation").toInt(), 3);

        // The QML object already exists at this point, so the new values can reach it only through
        // change notifications, not through initial evaluation.
        VipInfo info;
        info.days = 30;
        Genre genre;
        genre.name = QStringLiteral("درام");
        Taxonomy country;
        country.name = QStringLiteral("ایران");
        Department department;
        department.id = 4;
        TempDb::setIsLoggedIn(true);
        TempDb::setVipInfo(info);
        TempDb::setHaveUnreadNotif(true);
        TempDb::setUsername(QStringLiteral("ali"));
        TempDb::setAvatar(QStringLiteral("https://img.test/a.png"));
        TempDb::setSupportLink(QStringLiteral("https://t.me/support"));
        TempDb::setGenres({genre});
        TempDb::setCountries({country});
        TempDb::setDepartments({department});
        // The same record twice counts as two entries, so the lists property becomes 2 languages +
        // 1 age rate + 0 networks = 3.
        TempDb::setLanguages({country, country});
        TempDb::setAgeRates({country});
        TempDb::setNetworks({});

        QCOMPARE(object->property("logged").toBool(), true);
        QCOMPARE(object->property("days").toInt(), 30);
        QCOMPARE(object->property("unread").toBool(), true);
        QCOMPARE(object->property("user").toString(), QStringLiteral("ali"));
        QCOMPARE(object->property("avatar").toString(), QStringLiteral("https://img.test/a.png"));
        QCOMPARE(object->property("support").toString(), QStringLiteral("https://t.me/support"));
        QCOMPARE(object->property("genreCount").toInt(), 1);
        QCOMPARE(object->property("firstGenre").toString(), QStringLiteral("درام"));
        QCOMPARE(object->property("firstCountry").toString(), QStringLiteral("ایران"));
        QCOMPARE(object->property("departmentId").toInt(), 4);
        QCOMPARE(object->property("lists").toInt(), 3);

        // Puts the shared state back for later tests. Networks needs no reset because it was set
        // to an empty list above.
        TempDb::setIsLoggedIn(false);
        TempDb::setVipInfo(VipInfo());
        TempDb::setHaveUnreadNotif(false);
        TempDb::setUsername(QString());
        TempDb::setAvatar(QString());
        TempDb::setSupportLink(QString());
        TempDb::setGenres({});
        TempDb::setCountries({});
        TempDb::setDepartments({});
        TempDb::setLanguages({});
        TempDb::setAgeRates({});
    }

    // Qt Test pairs this with postTypes() by the _data suffix and runs that slot once per row.
    // Values are streamed in the order the columns are added, so the two must change together.
    void postTypes_data()
    {
        QTest::addColumn<PostType>("type");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("apiValue");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("movie") << PostType::movie << 0 << "movies"
                               << "فیلم"
                               << "PostType.movie";
        QTest::newRow("series") << PostType::series << 1 << "series"
                                << "سریال"
                                << "PostType.series";
        QTest::newRow("anime") << PostType::anime << 2 << "anime"
                               << "انیمه"
                               << "PostType.anime";
        QTest::newRow("animation") << PostType::animation << 3 << "animations"
                                   << "انیمیشن"
                                   << "PostType.animation";
    }
    void postTypes()
    {
        // QFETCH looks a column up by variable name and type, so both must match the addColumn
        // calls.
        QFETCH(PostType, type);
        QFETCH(int, position);
        QFETCH(QString, apiValue);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QCOMPARE(int(type), position);
        // The enum's number doubles as its index in values(): anime is 2 and must be the element
        // at index 2. Reordering either one alone breaks this.
        QCOMPARE(PostTypes::values().at(position), type);
        QCOMPARE(PostTypes::apiValue(type), apiValue);
        QCOMPARE(PostTypes::label(type), label);
        QCOMPARE(PostTypes::textForm(type), text);
    }
};

// Supplies main() with the application object that the QML engine needs. The .moc include follows
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestTempDb)
#include "test_temp_db.moc"
