// Conversion cost of the largest answers: a 1,000-post archive page and a full title record,
// each from the body text (JSON reading included) to the models.
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/post.h"
#include "data/remote/model/videos/post_details.h"

#include <QFile>
#include <QtTest>

namespace {
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VELMORA_FIXTURE_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// The sample page repeated to 1,000 posts with distinct ids, wrapped as the service sends it.
QByteArray archivePage()
{
    const Json sample = Json::parse(fixture("archive_page.json").toStdString());
    Json posts = Json::array();
    for (int i = 0; posts.size() < 1000; ++i) {
        Json post = sample[std::size_t(i) % sample.size()];
        post["id"] = 10000 + i;
        posts.push_back(post);
    }
    return QByteArray::fromStdString(Json{{"status", true}, {"message", ""}, {"result", posts}}.dump());
}

QList<Post> readPosts(const QByteArray &body)
{
    const Json json = Json::parse(body.constBegin(), body.constEnd());
    return JsonRules::listOf(json, "result", &Post::fromJson);
}
} // namespace

class BenchModels : public QObject
{
    Q_OBJECT

private slots:
    void archivePage1000()
    {
        const QByteArray body = archivePage();
        QCOMPARE(readPosts(body).size(), 1000);
        QBENCHMARK { readPosts(body); }
    }

    void titleRecord()
    {
        const QByteArray body = fixture("post_details_series.json");
        QBENCHMARK { PostDetails::fromJson(Json::parse(body.constBegin(), body.constEnd())); }
    }

    void homeSections()
    {
        const QByteArray body = fixture("home_sections.json");
        QBENCHMARK { HomeSection::createFromJson(Json::parse(body.constBegin(), body.constEnd())); }
    }
};

QTEST_GUILESS_MAIN(BenchModels)
#include "bench_models.moc"
