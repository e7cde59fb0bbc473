/*
 * Checks how the download boxes of a season and of a film order, match, pick and merge their
 * files, and how player arguments describe playback. Small helpers build a season box as JSON
 * text, which the data rows carry in QString columns and the tests parse back into a box. Other
 * tests read two fixtures and compare what several accessors say about the same episode or file.
 * Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once per row, so a
 * column name has to match the name given to QFETCH. The tests share no state, since boxes are
 * built or loaded where they are used.
 */
#include "model_fields.h"

#include "data/local/playback_quality_prefs.h"
#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/post_details.h"
#include "screen/player/player_args.h"

#include <QtTest>
#include <limits>

namespace {

// One quality of a season: "name" gets the link "<main>/<trimmed name or position>", "name=" an
// empty link, "name=link" the given one.
Json quality(const QString &main, const QStringList &entries, const QString &encoder = QStringLiteral("enc"))
{
    // Created as an array, since a default Json is null and a quality without entries would then
    // write null instead of [].
    Json episodes = Json::array();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString entry = entries[i];
        // The first "=" splits the entry, so "=720-4" is a blank name with the link "720-4" and
        // "E2=" is the name E2 with an empty link.
        const qsizetype eq = entry.indexOf(u'=');
        // The name keeps its padding in the JSON; trimming it is left to the code under test.
        const QString name = eq < 0 ? entry : entry.left(eq);
        // A blank name needs something to tell its link by: entry 2 of "1080p" becomes "1080p/2".
        const QString own = name.trimmed().isEmpty() ? QString::number(i) : name.trimmed();
        const QString link = eq < 0 ? main + u'/' + own : entry.mid(eq + 1);
        // Lists of key and value pairs turn into a JSON object. The quality is the first word of
        // the main quality, so "1080p x264" gives "1080p".
        episodes.push_back({{"name", name.toStdString()},
                            {"link", link.toStdString()},
                            {"quality", main.section(u' ', 0, 0).toStdString()},
                            {"main_quality", main.toStdString()},
                            {"quality_code", ("code-" + main).toStdString()},
                            {"encoder", encoder.toStdString()}});
    }
    return {{"quality", main.section(u' ', 0, 0).toStdString()},
            {"quality_code", ("code-" + main).toStdString()},
            {"main_quality", main.toStdString()},
            {"encoders", encoder.toStdString()},
            {"episodes", episodes}};
}

// A season box holding the qualities under "subtitle".
QString subtitleBox(std::initializer_list<Json> qualities)
{
    // An explicit array, so a call with no qualities still writes a list under the key.
    Json list = Json::array();
    for (const Json &q : qualities)
        list.push_back(q);
    Json box = Json::object();
    box["subtitle"] = list;
    // Text rather than Json, so that a data row can hold the box in a QString column.
    return QString::fromStdString(box.dump());
}

// The link repeats the main quality and the other fields keep their defaults, which leaves the
// main quality as the one thing to choose by.
QList<MovieInfo> files(const QStringList &mainQualities)
{
    QList<MovieInfo> list;
    for (const QString &main : mainQualities)
        list.append(MovieInfo{.link = main, .mainQuality = main});
    return list;
}

// Reduces files to their links in list order. The links built above name both quality and episode,
// so one comparison covers which files were picked and in what order.
QStringList links(const QList<MovieInfo> &files)
{
    QStringList list;
    for (const MovieInfo &f : files)
        list.append(f.link);
    return list;
}

// Returns the season by value, because the parsed details are a temporary that ends with the
// statement. The fixture must have a series box and the index must lie inside it.
SeriesDownloadBox fixtureSeason(int index)
{
    return PostDetails::fromJson(loadFixture("post_details_series.json")).seriesDlbox->at(index).items;
}

// Dereferences the optional box directly, so the film fixture has to contain one.
MovieDownloadBox fixtureFilm() { return *PostDetails::fromJson(loadFixture("post_details_movie.json")).moviesDlbox; }

} // namespace

// Holds the test slots, which Qt Test runs in the order of their declaration. It has no fields and
// no init or cleanup slot, so a test can be run alone or moved without changing another.
class TestDownloadBoxes : public QObject
{
    Q_OBJECT

private slots:
    void sortKey_data();
    void sortKey();
    void canonicalNames_data();
    void canonicalNames();
    void episodeItems_data();
    void episodeItems();
    void episodesCount_data();
    void episodesCount();
    void defaultIndex_data();
    void defaultIndex();
    void defaultLinkIgnoresSetting();
    void seriesFixture_data();
    void seriesFixture();
    void filmFixture_data();
    void filmFixture();
    void outOfRange_data();
    void outOfRange();
    void merge_data();
    void merge();
    void mergeSingleAndEmpty();
    void episodeLabel_data();
    void episodeLabel();
    void priorityHeights_data();
    void priorityHeights();
    void movieTypeNames();
    void playerArgs();
};

// The sort key is the number in the first run of ASCII digits, or 0 when there is no such run or
// its number does not fit in a qint64.
void TestDownloadBoxes::sortKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("key");
    QTest::newRow("word and number") << "قسمت 12" << qint64(12);
    QTest::newRow("first run only") << "E03-E04" << qint64(3);
    QTest::newRow("no digits") << "abc" << qint64(0);
    // Persian digits are digits in Unicode but do not count here, so the key is the same as for a
    // name without digits.
    QTest::newRow("persian digits") << "قسمت ۱۲" << qint64(0);
    QTest::newRow("overflow") << "E99999999999999999999" << qint64(0);
    // The edge of the range: the largest qint64 is kept, while the longer number in the row above
    // drops to 0.
    QTest::newRow("largest") << "x9223372036854775807" << std::numeric_limits<qint64>::max();
    // The dash is skipped like a letter, which keeps the key from going negative.
    QTest::newRow("minus is no sign") << "-5" << qint64(5);
}

void TestDownloadBoxes::sortKey()
{
    QFETCH(QString, name);
    QFETCH(qint64, key);
    QCOMPARE(SeriesDownloadBox::episodeNameSortKey(name), key);
}

// Expected names come from all qualities of one version, trimmed and without repeats, sorted by
// key and then by text. Their positions are the episode indexes used by the accessors tested
// further down.
void TestDownloadBoxes::canonicalNames_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("names");
    // The keys are 2, 10 and 1, giving E1, E2, E10; sorting by text would put E10 before E2. The
    // E2 of the second quality adds nothing, because the padded one is equal to it once trimmed.
    QTest::newRow("by number, trimmed, once")
        << subtitleBox({quality("1080p", {" E2", "E10", "E1"}), quality("720p", {"E2"})})
        << QStringList{"E1", "E2", "E10"};
    // Names without digits have key 0 and so come before E1 with key 1, and among themselves they
    // go by text.
    QTest::newRow("no digits first, by text")
        << subtitleBox({quality("720p", {"b", "E1", "a"})}) << QStringList{"a", "b", "E1"};
    QTest::newRow("persian digits count as none")
        << subtitleBox({quality("720p", {"E1", "قسمت ۲"})}) << QStringList{"قسمت ۲", "E1"};
    // A number too large for the key counts as 0, which moves the name to the front instead of the
    // end.
    QTest::newRow("overflow counts as none") << subtitleBox({quality("720p", {"E1", "E99999999999999999999"})})
                                             << QStringList{"E99999999999999999999", "E1"};
    // Three names share key 1. At the second character "0" sorts before "1", so E01 leads, and
    // then "a" comes before "b".
    QTest::newRow("equal keys by code units")
        << subtitleBox({quality("720p", {"E1b", "E1a", "E01"})}) << QStringList{"E01", "E1a", "E1b"};
    // The key of E03-E04 is 3, not 4, which places it after E2.
    QTest::newRow("first run decides") << subtitleBox({quality("720p", {"E03-E04", "E2"})})
                                       << QStringList{"E2", "E03-E04"};
    QTest::newRow("blank names skipped") << subtitleBox({quality("720p", {"", "  ", "E1"})}) << QStringList{"E1"};
    // An empty name list matters to the lookups below: with no names, episodes are found by
    // position.
    QTest::newRow("all blank") << subtitleBox({quality("720p", {"", " "})}) << QStringList{};
    QTest::newRow("no qualities") << QStringLiteral("{}") << QStringList{};
}

void TestDownloadBoxes::canonicalNames()
{
    QFETCH(QString, box);
    QFETCH(QStringList, names);
    QCOMPARE(SeriesDownloadBox::fromJson(Json::parse(box.toStdString())).canonicalEpisodeNames(MovieType::subtitle),
             names);
}

// An index inside the canonical names is turned into a name and looked up in each quality. An
// index past them picks the entry at that position in each list, and a negative one finds nothing.
void TestDownloadBoxes::episodeItems_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("episode");
    QTest::addColumn<QStringList>("links");

    // Lists of three, four and two unnamed entries, so that the number of hits shrinks as the
    // index grows.
    const QString blank =
        subtitleBox({quality("1080p", {"", "", ""}), quality("720p", {"", "", "", ""}), quality("480p", {"", ""})});
    // Index 2 exists in the lists of three and four entries but not in the list of two, so 480p is
    // left out.
    QTest::newRow("blank names by position") << blank << 2 << QStringList{"1080p/2", "720p/2"};
    QTest::newRow("blank names, longest only") << blank << 3 << QStringList{"720p/3"};
    QTest::newRow("blank names, beyond all") << blank << 4 << QStringList{};

    // The names are A and B, and B sits at position 1 in one quality and at position 0 in the
    // other. That separates lookup by name from lookup by position.
    const QString ab = subtitleBox({quality("480p", {"A", "B"}), quality("1080p", {"B"})});
    // The files follow the order of the qualities in the box, not their height, so 480p comes
    // first.
    QTest::newRow("matched by name across qualities") << ab << 1 << QStringList{"480p/B", "1080p/B"};
    // Lookup by position would also return 1080p/B, the wrong episode.
    QTest::newRow("only where it exists") << ab << 0 << QStringList{"480p/A"};
    // Index 2 is past both names, and neither list has a third entry to fall back on.
    QTest::newRow("beyond the names by position") << ab << 2 << QStringList{};
    QTest::newRow("negative index") << ab << -1 << QStringList{};

    // Named episodes past the names' count fall back to the entries at that position.
    const QString mixed = subtitleBox({quality("720p", {"E1", "", ""})});
    // E1 is the one name, so index 2 is past the names and selects the third entry, whose link was
    // built from its position.
    QTest::newRow("past the names") << mixed << 2 << QStringList{"720p/2"};
    QTest::newRow("padded names match") << subtitleBox({quality("720p", {" E1 "}), quality("480p", {"E1"})}) << 0
                                        << QStringList{"720p/E1", "480p/E1"};
}

void TestDownloadBoxes::episodeItems()
{
    QFETCH(QString, box);
    QFETCH(int, episode);
    QFETCH(QStringList, links);
    const auto season = SeriesDownloadBox::fromJson(Json::parse(box.toStdString()));
    // The leading :: reaches the helper function, because the fetched column of the same name
    // hides it inside this method.
    QCOMPARE(::links(season.getAllEpisodeItems(MovieType::subtitle, episode)), links);
}

// The count is the largest over the versions, not their sum. Within a version it is the number of
// distinct names, or the length of the longest list when there are no names.
void TestDownloadBoxes::episodesCount_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("count");
    // The names are joined across qualities: E1, E2 and E3 make 3, although the longest list has
    // two entries.
    QTest::newRow("names") << subtitleBox({quality("720p", {"E1", "E2"}), quality("480p", {"E3"})}) << 3;
    QTest::newRow("blank names, longest list")
        << subtitleBox({quality("720p", {"", ""}), quality("480p", {"", "", "", ""})}) << 4;
    // The versions count 1, 2, 3 and 0, so the result is 3 and comes from a version whose episodes
    // have no names.
    QTest::newRow("largest version") << QString::fromStdString(Json{
        {"subtitle", Json::array({quality("720p", {"E1"})})},
        {"dubbed", Json::array({quality("720p", {"E1", "E2"})})},
        {"native", Json::array({quality("720p", {"", "", ""})})},
        {"screen", Json::array()}}.dump())
                                     << 3;
    QTest::newRow("empty") << QStringLiteral("{}") << 0;
}

void TestDownloadBoxes::episodesCount()
{
    QFETCH(QString, box);
    QFETCH(int, count);
    QCOMPARE(SeriesDownloadBox::fromJson(Json::parse(box.toStdString())).getEpisodesCount(), count);
}

// Heights are tried in the order the preference gives, first among x264 files and then among all
// files, and 0 is returned when both passes find nothing. Preferences 0, 1 and 2 put 720, 1080 and
// 480 first.
void TestDownloadBoxes::defaultIndex_data()
{
    QTest::addColumn<QStringList>("mainQualities");
    QTest::addColumn<int>("preference");
    QTest::addColumn<int>("index");
    // The first pass finds no 1080 file with x264, then finds 720 at index 2. The codec therefore
    // outweighs the preferred height.
    QTest::newRow("x264 of a later height") << QStringList{"1080p x265", "720p x265", "720p x264"} << 1 << 2;
    QTest::newRow("height alone") << QStringList{"1080p x265", "720p x265"} << 1 << 0;
    QTest::newRow("no height") << QStringList{"4K"} << 1 << 0;
    // Index 0 is also the answer for an empty list, so the result alone does not prove that a file
    // exists.
    QTest::newRow("no files") << QStringList{} << 1 << 0;
    // Heights are matched as plain substrings: "10800" contains "1080" and beats the 720p file,
    // because 1080 is tried first.
    QTest::newRow("substring match") << QStringList{"720p x265", "10800 x265"} << 1 << 1;
    QTest::newRow("720 first") << QStringList{"1080p x264", "720p x264", "480p x264"} << 0 << 1;
    QTest::newRow("480 first") << QStringList{"1080p x264", "720p x264", "480p x264"} << 2 << 2;
    // With no 480 file, preference 2 goes on to 720 before 1080.
    QTest::newRow("480 then 720") << QStringList{"1080p x264", "720p x264"} << 2 << 1;
    QTest::newRow("no preference") << QStringList{"1080p x264", "720p x264"} << 3 << 1;
    QTest::newRow("negative preference") << QStringList{"1080p x264", "720p x264"} << -1 << 1;
    // An unknown preference uses the order 720, 1080, 480. There is no 720 here, so 1080 at index
    // 1 is chosen over 480 at index 0.
    QTest::newRow("large preference") << QStringList{"480p x264", "1080p x264"} << 99 << 1;
    // "X264" does not match "x264", so the first pass skips the 720 file and ends at 1080.
    QTest::newRow("case sensitive") << QStringList{"1080p x264", "720P X264"} << 0 << 0;
    // With no x264 at all the second pass decides, and since it looks for the digits alone, "720P"
    // still matches.
    QTest::newRow("case sensitive second pass") << QStringList{"1080p x265", "720P X264"} << 0 << 1;
}

void TestDownloadBoxes::defaultIndex()
{
    QFETCH(QStringList, mainQualities);
    QFETCH(int, preference);
    QFETCH(int, index);
    QCOMPARE(defaultStreamQualityIndex(files(mainQualities), preference), index);
}

// Quality index -1 always searches 720, 1080, 480; the user's preference only reaches
// getDefaultQualityIndex.
void TestDownloadBoxes::defaultLinkIgnoresSetting()
{
    // Both files are x264, so the height order alone decides, and the padded name in the 720p
    // quality shows which file a name was taken from.
    const auto season = SeriesDownloadBox::fromJson(
        Json::parse(subtitleBox({quality("1080p x264", {"E1"}), quality("720p x264", {" E1 "})}).toStdString()));
    QCOMPARE(season.getLink(MovieType::subtitle, 0, -1), QStringLiteral("720p x264/E1"));
    // Preference 1 puts 1080 first, which gives index 0, while the call above with quality index
    // -1 took the file at index 1.
    QCOMPARE(season.getDefaultQualityIndex(MovieType::subtitle, 0, 1), 0);
    // The default file's name, untrimmed.
    QCOMPARE(season.getName(MovieType::subtitle, 0), QStringLiteral(" E1 "));
    // An explicit quality index skips the search and takes the file at that position.
    QCOMPARE(season.getLink(MovieType::subtitle, 0, 0), QStringLiteral("1080p x264/E1"));
}

// The sample series: every version of its first season through the accessors, with canonical
// episode indexes.
void TestDownloadBoxes::seriesFixture_data()
{
    // A row gives a version and an episode index together with what the different accessors should
    // say about that one episode.
    QTest::addColumn<MovieType>("type");
    QTest::addColumn<int>("episode");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("qualities");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("defaultLink");
    QTest::addColumn<QString>("name");

    const QString M = QStringLiteral("http://127.0.0.1/media/");
    // E2 is index 1 in the sorted names. The default link is the 720p one, since 720 is searched
    // first.
    QTest::newRow("subtitle E2") << MovieType::subtitle << 1 << QStringList{"E1", "E2", "E3", "E10"}
                                 << QStringList{"1080p - PSA", "720p - Pahe", "480p - Pahe"}
                                 << QStringList{"s1-sub-1080", "s1-sub-720", "s1-sub-480"} << M + "s1-sub-720-2.mkv"
                                 << "E2";
    // The 480p quality has no E10, so its label and code disappear and a quality index counts
    // through the two remaining files.
    QTest::newRow("subtitle E10") << MovieType::subtitle << 3 << QStringList{"E1", "E2", "E3", "E10"}
                                  << QStringList{"1080p - PSA", "720p - Pahe"}
                                  << QStringList{"s1-sub-1080", "s1-sub-720"} << M + "s1-sub-720-4.mkv"
                                  << "E10";
    QTest::newRow("dubbed") << MovieType::dubbed << 1 << QStringList{"قسمت 1", "قسمت 2"}
                            << QStringList{"720p - Velmora"} << QStringList{"s1-dub-720"} << M + "s1-dub-720-2.mkv"
                            << "قسمت 2";
    // With a single 1080p quality, the default search passes over 720 and settles on 1080.
    QTest::newRow("native") << MovieType::native_ << 2 << QStringList{"E1", "E2", "E3"} << QStringList{"1080p - SPARKS"}
                            << QStringList{"s1-native-1080"} << M + "s1-native-1080-3.mkv"
                            << "E3";
    // Nothing is named here, so index 2 is a position and the reported episode name is empty.
    QTest::newRow("screen, unnamed") << MovieType::screen << 2 << QStringList{} << QStringList{"480p - CAM"}
                                     << QStringList{"s1-screen-480"} << M + "s1-screen-480-3.mkv"
                                     << "";
}

// Asks the accessors about the same episode one after another, so that a quality index is shown to
// mean the same file in each of them.
void TestDownloadBoxes::seriesFixture()
{
    QFETCH(MovieType, type);
    QFETCH(int, episode);
    QFETCH(QStringList, names);
    QFETCH(QStringList, qualities);
    QFETCH(QStringList, codes);
    QFETCH(QString, defaultLink);
    QFETCH(QString, name);

    const SeriesDownloadBox season = fixtureSeason(0);
    QCOMPARE(season.canonicalEpisodeNames(type), names);
    QCOMPARE(season.getAllQualities(type, episode), qualities);
    QCOMPARE(season.getAllQualityCodes(type, episode), codes);
    QCOMPARE(season.getLink(type, episode, -1), defaultLink);
    QCOMPARE(season.getName(type, episode), name);
    const QList<MovieInfo> items = season.getAllEpisodeItems(type, episode);
    // The rows pick episodes with at least one file. Without that, the calls to first() and last()
    // below would read an empty list.
    const EpisodeInfo info = season.getEpisodeInfo(type, episode, 0);
    QCOMPARE(info.qualityCode, codes.first());
    // A quality label is the quality, " - " and the encoder; it is put together again here from
    // two separate accessors.
    QCOMPARE(info.quality + QStringLiteral(" - ") + items.first().encoder, qualities.first());
    QCOMPARE(season.getLink(type, episode, int(items.size()) - 1), items.last().link);
    // Maps a file back to its episode index by name. Files without a name cannot be found this way
    // and give -1.
    QCOMPARE(season.indexOfEpisode(type, items.first()), names.isEmpty() ? -1 : episode);
    // The same for every row, as the count takes no version: the four subtitle names are the
    // largest number in this season.
    QCOMPARE(season.getEpisodesCount(), 4);
}

// The last two columns are the default indexes for preference 1 and preference 2.
void TestDownloadBoxes::filmFixture_data()
{
    QTest::addColumn<MovieType>("type");
    QTest::addColumn<QStringList>("qualities");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("default1080");
    QTest::addColumn<int>("default480");

    const QString M = QStringLiteral("http://127.0.0.1/media/");
    // Preference 1 gives index 1, the 720p file, although a 1080p file is at index 0.
    QTest::newRow("subtitle") << MovieType::subtitle << QStringList{"1080p - PSA", "720p - Pahe", "480p - Pahe"} << 2
                              << QStringList{"480p", "sub-480-264", "Pahe"} << M + "101-sub-480-x264.mkv" << 1 << 2;
    // There is no 480p file, so preference 2 falls to 720p at index 1.
    QTest::newRow("dubbed") << MovieType::dubbed << QStringList{"1080p - Velmora", "720p - Velmora"} << 0
                            << QStringList{"1080p", "dub-1080-264", "Velmora"} << M + "101-dub-1080-x264.mkv" << 0 << 1;
    // "2160p" contains none of the searched heights, so both preferences end at 0.
    QTest::newRow("native") << MovieType::native_ << QStringList{"2160p - SPARKS"} << 0
                            << QStringList{"2160p", "native-2160", "SPARKS"} << M + "101-native-2160.mkv" << 0 << 0;
    QTest::newRow("screen") << MovieType::screen << QStringList{"720p - CAM"} << 0
                            << QStringList{"720p", "screen-720", "CAM"} << M + "101-screen-720.mp4" << 0 << 0;
}

void TestDownloadBoxes::filmFixture()
{
    QFETCH(MovieType, type);
    QFETCH(QStringList, qualities);
    QFETCH(int, index);
    QFETCH(QStringList, info);
    QFETCH(QString, link);
    QFETCH(int, default1080);
    QFETCH(int, default480);

    const MovieDownloadBox box = fixtureFilm();
    QCOMPARE(box.getQualities(type), qualities);
    const ItemInfo item = box.getItemInfo(type, index);
    // The extra parentheses keep the commas of the braced list from being read as further macro
    // arguments.
    QCOMPARE((QStringList{item.quality, item.qualityCode, item.encoder}), info);
    QCOMPARE(box.getLink(type, index), link);
    QCOMPARE(box.getDefaultQualityIndex(type, 1), default1080);
    QCOMPARE(box.getDefaultQualityIndex(type, 2), default480);
}

// Indexes outside their lists give empty results.
void TestDownloadBoxes::outOfRange_data()
{
    // In a row at least one of the two indexes is out of range. A quality of -1 is left out,
    // because for a season it asks for the default file.
    QTest::addColumn<int>("episode");
    QTest::addColumn<int>("quality");
    QTest::newRow("episode beyond") << 40 << 0;
    QTest::newRow("episode negative") << -3 << 0;
    QTest::newRow("quality beyond") << 0 << 9;
    QTest::newRow("quality negative") << 0 << -2;
    // The extremes would expose an index calculation that overflows before the range check.
    QTest::newRow("int extremes") << std::numeric_limits<int>::max() << std::numeric_limits<int>::min();
}

void TestDownloadBoxes::outOfRange()
{
    QFETCH(int, episode);
    QFETCH(int, quality);
    const SeriesDownloadBox season = fixtureSeason(0);
    // The first season has four subtitle episodes, so the rows with episode 0 are valid in the
    // episode and wrong in the quality alone.
    const bool episodeExists = episode >= 0 && episode < 4;
    const EpisodeInfo info = season.getEpisodeInfo(MovieType::subtitle, episode, quality);
    QVERIFY(info.quality.isEmpty() && info.qualityCode.isEmpty());
    QCOMPARE(season.getLink(MovieType::subtitle, episode, quality), QString());
    // These accessors take no quality index, so a bad quality must leave their answers filled.
    QCOMPARE(season.getAllQualities(MovieType::subtitle, episode).isEmpty(), !episodeExists);
    QCOMPARE(season.getName(MovieType::subtitle, episode).isEmpty(), !episodeExists);
    if (!episodeExists)
        QCOMPARE(season.getDefaultQualityIndex(MovieType::subtitle, episode, 1), 0);

    // A season without items and a film version without files.
    const SeriesDownloadBox empty = fixtureSeason(2);
    // Here -1 starts the default search on an empty list, which has to end in an empty link.
    QCOMPARE(empty.getLink(MovieType::dubbed, episode, -1), QString());
    QCOMPARE(empty.getName(MovieType::dubbed, episode), QString());
    QVERIFY(empty.getAllQualities(MovieType::dubbed, episode).isEmpty());
    const MovieDownloadBox film = fixtureFilm();
    // The native version has one file, at index 0. Adding 1 moves quality 0 off it and turns -2
    // into -1, which for a film means no file rather than the default one. Rows must keep quality
    // below the largest int, or the addition overflows.
    QCOMPARE(film.getLink(MovieType::native_, quality + 1), QString());
    // Index 0 is a real file in this version, so it is replaced by 5.
    const ItemInfo item = film.getItemInfo(MovieType::screen, quality == 0 ? 5 : quality);
    QVERIFY(item.quality.isEmpty() && item.qualityCode.isEmpty() && item.encoder.isEmpty());
    QCOMPARE(MovieDownloadBox{}.getDefaultQualityIndex(MovieType::subtitle, 0), 0);
    QVERIFY(MovieDownloadBox{}.getQualities(MovieType::subtitle).isEmpty());
}

// Merging turns several qualities into one list with one file per episode. Named episodes come
// first in sorted order, then unnamed ones by position, and each takes its link from the best
// quality that has one.
void TestDownloadBoxes::merge_data()
{
    QTest::addColumn<QString>("qualities");
    QTest::addColumn<QString>("mainQuality");
    QTest::addColumn<QStringList>("episodes");

    const auto list = [](std::initializer_list<Json> items) {
        Json array = Json::array();
        for (const Json &q : items)
            array.push_back(q);
        return QString::fromStdString(array.dump());
    };
    // E2 has an empty link at 1080p, so the 720p link stands in, while the merged main quality
    // remains that of the best quality.
    QTest::newRow("named across qualities") << list({quality("720p", {"E1", "E2"}), quality("1080p", {"E2=", "E3"})})
                                            << "1080p" << QStringList{"720p/E1", "720p/E2", "1080p/E3"};
    // The better quality is second in the input, so the rank decides and not the order of the
    // list.
    QTest::newRow("best rank first") << list({quality("720p", {"E1", "E2"}), quality("1080p x265", {"E1", "E2"})})
                                     << "1080p x265" << QStringList{"1080p x265/E1", "1080p x265/E2"};
    QTest::newRow("sorted by number") << list({quality("720p", {"E10", "E2"}), quality("480p", {"E1"})}) << "720p"
                                      << QStringList{"480p/E1", "720p/E2", "720p/E10"};
    // Positions 1 to 4 are unnamed and are filled from 1080p, placed after the named E1.
    QTest::newRow("unnamed by position after named")
        << list({quality("720p", {"E1", "", "", "", "="}), quality("1080p", {"E1", "", "", "", ""})}) << "1080p"
        << QStringList{"1080p/E1", "1080p/1", "1080p/2", "1080p/3", "1080p/4"};
    // At positions 1 and 4 the 1080p link is empty and 720p supplies it; at position 3 the 1080p
    // link is used. E3 is named, so it moves ahead of position 1.
    QTest::newRow("unnamed takes a link")
        << list({quality("1080p", {"E1", "=", "E3", "", "="}), quality("720p", {"E1", "", "E3", "", "=720-4"})})
        << "1080p" << QStringList{"1080p/E1", "1080p/E3", "720p/1", "1080p/3", "720-4"};
    // An episode without a link in either quality stays in the result with an empty link, so the
    // number of episodes is kept.
    QTest::newRow("unnamed without any link")
        << list({quality("1080p", {"="}), quality("720p", {"="})}) << "1080p" << QStringList{""};
    // A blank main quality is ranked by the plain quality, so 1080p beats 480p, yet the blank text
    // itself is passed on to the result.
    QTest::newRow("rank falls back to quality")
        << list({quality("480p", {"E1"}), Json{{"quality", "1080p"},
                                               {"main_quality", " "},
                                               {"episodes", Json::array({Json{{"name", "E1"}, {"link", "q1080"}}})}}})
        << " " << QStringList{"q1080"};
}

void TestDownloadBoxes::merge()
{
    QFETCH(QString, qualities);
    QFETCH(QString, mainQuality);
    QFETCH(QStringList, episodes);
    QList<QualityInfo> list;
    for (const Json &q : Json::parse(qualities.toStdString()))
        list.append(QualityInfo::fromJson(q));
    const QualityInfo merged = SeriesDownloadBox::mergeEpisodesAcrossQualities(list);
    QCOMPARE(merged.mainQuality, mainQuality);
    QCOMPARE(links(merged.episodes), episodes);
}

// A single quality comes back as it was, with its unsorted and repeated names; sorting and
// removing repeats belong to merging two or more. An empty list throws.
void TestDownloadBoxes::mergeSingleAndEmpty()
{
    const QualityInfo one = QualityInfo::fromJson(quality("720p", {"E2", "E1", "E2"}));
    const QualityInfo same = SeriesDownloadBox::mergeEpisodesAcrossQualities({one});
    QCOMPARE(links(same.episodes), links(one.episodes));
    QCOMPARE(same.quality, one.quality);
    try {
        SeriesDownloadBox::mergeEpisodesAcrossQualities({});
        // Reached when nothing was thrown. An exception of another type is not caught below and
        // fails the test as well.
        QFAIL("an empty list must fail");
    } catch (const std::invalid_argument &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("qualities must not be empty"));
    }
}

// The trimmed name goes into the label, and the number passed in is used when the name is blank.
void TestDownloadBoxes::episodeLabel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("label");
    QTest::newRow("blank name") << "  " << qint64(5) << "قسمت 5";
    // The name wins over the number: the label shows 12, not 3.
    QTest::newRow("padded number") << " 12 " << qint64(3) << "قسمت 12";
    QTest::newRow("name") << "E3" << qint64(1) << "قسمت E3";
}

void TestDownloadBoxes::episodeLabel()
{
    QFETCH(QString, name);
    QFETCH(qint64, number);
    QFETCH(QString, label);
    QCOMPARE(MovieInfo{.name = name}.episodeLabel(number), label);
}

// The chosen height moves to the front and the others keep their standard order, so 2 gives 480,
// 720, 1080. Index 3 and indexes outside the list give the standard order.
void TestDownloadBoxes::priorityHeights_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("heights");
    const QStringList standard{"720", "1080", "480"};
    QTest::newRow("720") << 0 << standard;
    QTest::newRow("1080") << 1 << QStringList{"1080", "720", "480"};
    QTest::newRow("480") << 2 << QStringList{"480", "720", "1080"};
    QTest::newRow("all") << 3 << standard;
    QTest::newRow("negative") << -1 << standard;
    QTest::newRow("seven") << 7 << standard;
    QTest::newRow("99") << 99 << standard;
}

void TestDownloadBoxes::priorityHeights()
{
    QFETCH(int, index);
    QFETCH(QStringList, heights);
    QCOMPARE(PlaybackQualityPrefs::priorityHeights(index), heights);
    // A label's position is the index used in the rows, so reordering the labels would change what
    // a given index means.
    QCOMPARE(PlaybackQualityPrefs::labels(), (QStringList{"720", "1080", "480", "همه"}));
}

void TestDownloadBoxes::movieTypeNames()
{
    // The enumerator's name ends in an underscore and the JSON key does not. That is why looking
    // up "native" by name finds nothing below.
    QCOMPARE(movieTypeName(MovieType::native_), QStringLiteral("native_"));
    QCOMPARE(movieTypeText(MovieType::dubbed), QStringLiteral("MovieType.dubbed"));
    QCOMPARE(QString::fromLatin1(movieTypeJsonKey(MovieType::native_)), QStringLiteral("native"));
    QCOMPARE(movieTypeFromName(u"screen"), std::optional(MovieType::screen));
    QCOMPARE(movieTypeFromName(u"native"), std::nullopt);
    // Pins the integer values of two enumerators, so reordering them is noticed here.
    QCOMPARE(int(MovieType::dubbed), 0);
    QCOMPARE(int(MovieType::screen), 3);
}

void TestDownloadBoxes::playerArgs()
{
    const PostDetails post = PostDetails::fromJson(loadFixture("post_details_series.json"));
    const PlayerArgs online(post, MovieType::dubbed, 1, 2);
    QVERIFY(!online.autoResume());
    QVERIFY(!online.isLocalPlayback());
    QCOMPARE(online.post().id, qint64(202));
    QCOMPARE(online.seasonIndex(), 1);
    QCOMPARE(online.episodeIndex(), 2);
    // An empty path counts as no local file, even though a path argument was given.
    QVERIFY(!PlayerArgs(post, MovieType::subtitle, 0, -1, QString()).isLocalPlayback());
    QVERIFY(PlayerArgs(post, MovieType::subtitle, 0, -1, QStringLiteral("/tmp/a.mkv"), true).isLocalPlayback());

    // A local file has no details from the service, so a placeholder is built from the picture and
    // the title given here.
    const PlayerArgs local = PlayerArgs::localFile(
        QStringLiteral("/tmp/a.mkv"), QStringLiteral("http://127.0.0.1/p.jpg"), QStringLiteral("باغ خاموش"));
    QVERIFY(local.isLocalPlayback());
    QCOMPARE(local.filePath(), std::optional(QStringLiteral("/tmp/a.mkv")));
    QCOMPARE(local.type(), MovieType::subtitle);
    QCOMPARE(local.seasonIndex(), 0);
    QCOMPARE(local.episodeIndex(), 0);
    QVERIFY(!local.autoResume());
    const PostDetails &placeholder = local.post();
    QCOMPARE(placeholder.id, qint64(0));
    // The one title fills both title fields, so a reader of either shows the same text.
    QCOMPARE(placeholder.title, QStringLiteral("باغ خاموش"));
    QCOMPARE(placeholder.faTitle, QStringLiteral("باغ خاموش"));
    QCOMPARE(placeholder.bgThumbnail, QStringLiteral("http://127.0.0.1/p.jpg"));
    QCOMPARE(placeholder.type, QStringLiteral("movies"));
    QCOMPARE(placeholder.postType, QStringLiteral("movies"));
    QVERIFY(!placeholder.isSeries());
    // With no boxes and no likes present, code that gets this placeholder has to test these
    // optionals before using them.
    QVERIFY(!placeholder.moviesDlbox && !placeholder.seriesDlbox && !placeholder.likeInfo);
    QCOMPARE(placeholder.watchSeasonId, qint64(1));
    QCOMPARE(placeholder.watchEpisodeId, qint64(1));

    // Through the meta-object, as QML reads it.
    const QVariant value = QVariant::fromValue(local);
    const QMetaObject &meta = PlayerArgs::staticMetaObject;
    // The arguments are a value type and not a QObject, so properties are read from a pointer to
    // the value inside the variant. The names must match the declared properties.
    const auto read = [&](const char *name) {
        return meta.property(meta.indexOfProperty(name)).readOnGadget(value.constData());
    };
    QCOMPARE(read("isLocalPlayback").toBool(), true);
    QCOMPARE(read("filePath").toString(), QStringLiteral("/tmp/a.mkv"));
    QCOMPARE(read("post").value<PostDetails>().title, QStringLiteral("باغ خاموش"));
}

// Runs the tests with a core application and no GUI. The include below brings in the meta-object
// code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDownloadBoxes)
#include "test_download_boxes.moc"
