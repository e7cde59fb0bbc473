#pragma once
// The four repositories wired to the fake HTTPS service, the fake secret store and a
// watch database in a temporary folder, as the registry wires them.
#include "config/dio_helper.h"
#include "data/local/database/velmora_db.h"
#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/watched_movie_dao.h"
#include "data/local/database/watching_episode_dao.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "data/remote/server_list.h"
#include "repository/app_repository.h"
#include "repository/ticket_repository.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "support/crypto_fixture.h"
#include "support/fake_connectivity.h"
#include "support/fake_secret_store.h"
#include "support/fake_service.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

// Runs the event loop until the task ends (QCoro::waitFor needs a default-constructible T).
template<class T> T await(QCoro::Task<T> task)
{
    std::optional<T> out;
    QCoro::waitFor([&]() -> QCoro::Task<> { out.emplace(co_await std::move(task)); }());
    return std::move(*out);
}
inline void await(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

// {"status":true,"message":"","result":<result>} as the service sends it.
inline FakeAnswer envelope(const QByteArray &result)
{
    return FakeAnswer::json(200, QByteArray(R"({"status":true,"message":"","result":)") + result + '}');
}
inline FakeAnswer refusal(const QByteArray &message, int status = 200)
{
    return FakeAnswer::json(status, QByteArray(R"({"status":false,"message":")") + message + "\"}");
}

// Session state as a fresh start leaves it.
inline void resetTempDb()
{
    TempDb::apiKey.clear();
    TempDb::setIsLoggedIn(false);
    TempDb::setUsername(QString());
    TempDb::setAvatar(QString());
    TempDb::setVipInfo(VipInfo());
    TempDb::setHomeSections({});
    TempDb::setGenres({});
    TempDb::setHaveUnreadNotif(false);
    TempDb::setSupportLink(QString());
    TempDb::setCountries({});
    TempDb::setLanguages({});
    TempDb::setAgeRates({});
    TempDb::setNetworks({});
}

struct RepositoryFixture
{
    QTemporaryDir dir;
    ScopedFakeConnectivity network{false};
    std::unique_ptr<FakeService> api = FakeService::api();
    std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
    std::unique_ptr<SharedPreferenceHelper> preferences;
    std::unique_ptr<VelmoraDB> db;
    DioHelper dio{[] { return TempDb::apiKey; }, &ServerList::apiOrigin};
    VideoApiService videoApi{dio};
    AppApiService appApi{dio};
    TicketApiService ticketApi{dio};
    UserApiService userApi{dio};
    qint64 now = 1'700'000'000'000; // the repositories' clock
    QString buildNumber = QStringLiteral("57");
    QString osRelease;
    std::unique_ptr<VideoRepository> video;
    std::unique_ptr<AppRepository> app;
    std::unique_ptr<TicketRepository> tickets;
    std::unique_ptr<UserRepository> user;

    RepositoryFixture()
    {
        resetTempDb();
        ServerList::set(api->baseUrl(), api->pin(), QString());
        osRelease = dir.filePath(QStringLiteral("os-release"));
        preferences = std::make_unique<SharedPreferenceHelper>(secrets, dir.filePath(QStringLiteral("prefs.ini")),
                                                               std::chrono::milliseconds(3000));
        await(preferences->init());
        db = await(VelmoraDB::databaseBuilder(dir.filePath(QStringLiteral("velmora.db"))).build());
        video =
            std::make_unique<VideoRepository>(&videoApi, db->watchDao(), db->watchedEpisodeDao(), db->watchedMovieDao(),
                                              db->watchingEpisodeDao(), [this] { return now; });
        app = std::make_unique<AppRepository>(&appApi, preferences.get(), [this] { return buildNumber; });
        tickets = std::make_unique<TicketRepository>(&ticketApi);
        user = std::make_unique<UserRepository>(&userApi, preferences.get(), db->watchDao(), db->watchedEpisodeDao(),
                                                db->watchedMovieDao(), db->watchingEpisodeDao(), osRelease);
        secrets->resetCalls();
    }

    ~RepositoryFixture()
    {
        user.reset();
        video.reset();
        db.reset();
        ServerList::set(QString(), QString(), QString());
        resetTempDb();
        QTest::qWait(0); // let retired managers go
    }

    // The server list as the splash stores it, pointing at the fake service. The list's key,
    // IV and address settings are set for the whole process.
    void storeServerList()
    {
        static const QByteArray key = randomAlnum(32);
        static const QByteArray iv = randomAlnum(16);
        qputenv("VELMORA_SERVER_LIST_KEY", key);
        qputenv("VELMORA_SERVER_LIST_IV", iv);
        // Fetched from this machine, so its pin counts.
        qputenv("VELMORA_SERVER_LIST_URL", "http://127.0.0.1:9/list");
        const QString plain = api->origin() + QLatin1Char(';') + api->pin() + QStringLiteral(";ws://127.0.0.1:1/");
        if (!preferences->setUrlData(encryptServerList(plain, key, iv)))
            qWarning("cannot store the server list");
    }

    // The ten account values of a signed-in user, stored.
    void storeAccount(const QString &apiKey)
    {
        await(preferences->setApiKey(apiKey));
        await(preferences->setUsername(QStringLiteral("sara")));
        await(preferences->setAvatar(QStringLiteral("a.png")));
        await(preferences->setEmail(QStringLiteral("s@x")));
        await(preferences->setFirstName(QStringLiteral("f")));
        await(preferences->setLastName(QStringLiteral("l")));
        await(preferences->setNickname(QStringLiteral("n")));
        await(preferences->setPhone(QStringLiteral("0912")));
        await(preferences->setCity(QStringLiteral("c")));
        await(preferences->setDescription(QStringLiteral("d")));
    }

    // The ten account values in the order of SharedPreferenceHelper::secureKeys().
    QStringList accountValues() const
    {
        const SharedPreferenceHelper &p = *preferences;
        return {p.getApiKey(),   p.getUsername(), p.getEmail(), p.getAvatar(), p.getFirstName(),
                p.getLastName(), p.getNickname(), p.getPhone(), p.getCity(),   p.getDescription()};
    }

    // The one request the service saw; fails the test when there was not exactly one.
    FakeRequest onlyRequest() const
    {
        if (api->requests().size() != 1) {
            qWarning("expected one request, saw %lld", qlonglong(api->requests().size()));
            return FakeRequest();
        }
        return api->requests().first();
    }
};

// "name=value" of every part of a multipart body, in order.
inline QStringList formFields(const FakeRequest &request)
{
    QStringList fields;
    for (const FakePart &part : request.parts())
        fields.append(QString::fromUtf8(part.name) + QLatin1Char('=') + QString::fromUtf8(part.data));
    return fields;
}
