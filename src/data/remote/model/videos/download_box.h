#pragma once
#include "data/remote/model/videos/movie_type.h"
#include "utils/json/json_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

// One playable file.
struct MovieInfo
{
    QString name; // the episode's name in a series; compared trimmed
    QString link;
    QString quality;
    QString mainQuality; // searched for the preferred heights and "x264"
    QString qualityCode;
    QString subtitleTypes;
    QString encoder;
    QString size;

    static MovieInfo fromJson(const Json &json);
    // "قسمت " followed by the trimmed name, or by number when the name is blank.
    QString episodeLabel(qint64 number) const;
    // quality + " - " + encoder, as the choosers list a file.
    QString qualityLabel() const;
};

// One quality of one season, with its episodes.
struct QualityInfo
{
    QString quality;
    QString qualityCode;
    QString mainQuality;
    QString encoders;
    QString subtitleTypes;
    QString size;
    QList<MovieInfo> episodes;

    static QualityInfo fromJson(const Json &json);
};

struct EpisodeInfo
{
    QString quality;
    QString qualityCode;
};

struct ItemInfo
{
    QString quality;
    QString qualityCode;
    QString encoder;
};

// The four version lists of a download box, under the JSON keys "subtitle", "dubbed", "native"
// and "screen" (read in that order).
template<class Item> struct VersionLists
{
    QList<Item> subtitle;
    QList<Item> dubbed;
    QList<Item> native;
    QList<Item> screen;

    const QList<Item> &list(MovieType type) const { return pick(*this, type); }
    QList<Item> &list(MovieType type) { return pick(*this, type); }

protected:
    void readVersions(const Json &json)
    {
        for (MovieType type : {MovieType::subtitle, MovieType::dubbed, MovieType::native_, MovieType::screen})
            list(type) = JsonRules::listOf(json, movieTypeJsonKey(type), &Item::fromJson);
    }

private:
    template<class Self> static auto &pick(Self &self, MovieType type)
    {
        switch (type) {
            case MovieType::dubbed:
                return self.dubbed;
            case MovieType::native_:
                return self.native;
            case MovieType::screen:
                return self.screen;
            case MovieType::subtitle:
                break;
        }
        return self.subtitle;
    }
};

// The file a preferred height picks from a list: first a file holding the height and "x264",
// then one holding the height, in the order priorityHeights gives; else 0 (also for an empty list).
int defaultStreamQualityIndex(const QList<MovieInfo> &files, int qualityPreference);

// A season's files, one list of qualities per version. Episode indexes count the canonical
// episode names; quality indexes count the files of that one episode. Every index outside its
// list gives an empty result.
struct SeriesDownloadBox : VersionLists<QualityInfo>
{
    static SeriesDownloadBox fromJson(const Json &json);

    QStringList canonicalEpisodeNames(MovieType type) const;
    QList<MovieInfo> getAllEpisodeItems(MovieType type, int episodeIndex) const;
    EpisodeInfo getEpisodeInfo(MovieType type, int episodeIndex, int qualityIndex) const;
    QStringList getAllQualities(MovieType type, int episodeIndex) const;
    QStringList getAllQualityCodes(MovieType type, int episodeIndex) const;
    // Quality index -1 takes the default file in the order 720, 1080, 480, whatever the setting.
    QString getLink(MovieType type, int episodeIndex, int qualityIndex) const;
    QString getName(MovieType type, int episodeIndex) const;
    int getDefaultQualityIndex(MovieType type, int episodeIndex, int qualityPreference) const;
    // The episodes of one version (its canonical names, else its longest list), and the
    // largest of the four.
    int episodeCount(MovieType type) const;
    int getEpisodesCount() const;
    int indexOfEpisode(MovieType type, const MovieInfo &file) const;

    // One quality holding every episode once; throws std::invalid_argument for an empty list.
    static QualityInfo mergeEpisodesAcrossQualities(const QList<QualityInfo> &qualities);
    // The first run of ASCII digits as a 64-bit number; 0 without one or when it overflows.
    static qint64 episodeNameSortKey(QStringView name);
};

// A film's files, one list per version; an index counts the files of that version.
struct MovieDownloadBox : VersionLists<MovieInfo>
{
    static MovieDownloadBox fromJson(const Json &json);

    ItemInfo getItemInfo(MovieType type, int index) const;
    QString getLink(MovieType type, int index) const;
    QStringList getQualities(MovieType type) const;
    int getDefaultQualityIndex(MovieType type, int qualityPreference) const;
};

struct Season
{
    QString name;
    SeriesDownloadBox items;

    static Season fromJson(const Json &json);
};
