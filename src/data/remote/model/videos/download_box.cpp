/*
 * Reads the downloadable files of films and series and finds one by version, episode and quality.
 * For a series, episode names are gathered over all qualities of a version and sorted, and an
 * episode index is a position in that sorted list. getAllEpisodeItems turns such an index into the
 * files of one episode, and the link, name, label and default-quality lookups build on it, so
 * their quality indexes agree. A film needs no such step, as its index goes straight into the
 * version's list.
 */
#include "data/remote/model/videos/download_box.h"

#include "data/local/playback_quality_prefs.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <stdexcept>

using namespace JsonRules;

namespace {

// Gives null for an index outside the list. The pointer refers into the list itself, so it holds
// only while that list lives unchanged.
template<class T> const T *itemAt(const QList<T> &list, int index)
{
    return index >= 0 && index < list.size() ? &list[index] : nullptr;
}

// Orders by number first, so "Episode 2" comes before "Episode 10". Names without digits have key
// 0 and lead; equal keys fall back to the text, so only identical names compare as equal.
bool episodeNameLess(const QString &a, const QString &b)
{
    const qint64 ka = SeriesDownloadBox::episodeNameSortKey(a);
    const qint64 kb = SeriesDownloadBox::episodeNameSortKey(b);
    if (ka != kb)
        return ka < kb;
    return a < b; // UTF-16 code units
}

// Keys of a merged episode list in the order first seen, each with its file.
class EpisodeMap
{
public:
    // The first file seen for a key stays unless it has no link and a later one does. A
    // replacement keeps the key's place in the order, so callers feed files in order of
    // preference.
    void consider(const QString &key, const MovieInfo &file)
    {
        const auto it = m_files.find(key);
        if (it == m_files.end()) {
            m_keys.append(key);
            m_files.insert(key, file);
        } else if (it->link.isEmpty() && !file.link.isEmpty()) {
            *it = file;
        }
    }
    QStringList keys() const { return m_keys; }
    // The key must be one that keys() returned; an unknown key would dereference the end iterator.
    const MovieInfo &file(const QString &key) const { return *m_files.constFind(key); }

private:
    QStringList m_keys;
    QHash<QString, MovieInfo> m_files;
};

} // namespace

MovieInfo MovieInfo::fromJson(const Json &json)
{
    return MovieInfo{
        .name = text(json, "name"),
        .link = text(json, "link"),
        .quality = text(json, "quality"),
        .mainQuality = text(json, "main_quality"),
        .qualityCode = text(json, "quality_code"),
        .subtitleTypes = text(json, "subtitle_types"),
        .encoder = text(json, "encoder"),
        .size = text(json, "size"),
    };
}

QString MovieInfo::episodeLabel(qint64 number) const
{
    const QString trimmed = name.trimmed();
    return QStringLiteral("قسمت ") + (trimmed.isEmpty() ? QString::number(number) : trimmed);
}

QString MovieInfo::qualityLabel() const { return quality + QStringLiteral(" - ") + encoder; }

QualityInfo QualityInfo::fromJson(const Json &json)
{
    return QualityInfo{
        .quality = text(json, "quality"),
        .qualityCode = text(json, "quality_code"),
        .mainQuality = text(json, "main_quality"),
        .encoders = text(json, "encoders"),
        .subtitleTypes = text(json, "subtitle_types"),
        .size = text(json, "size"),
        .episodes = listOf(json, "episodes", &MovieInfo::fromJson),
    };
}

int defaultStreamQualityIndex(const QList<MovieInfo> &files, int qualityPreference)
{
    if (files.isEmpty())
        return 0;
    const QStringList heights = PlaybackQualityPrefs::priorityHeights(qualityPreference);
    // Every height is tried with x264 before codecs are ignored. With heights 720 then 1080, the
    // files "720p x265" and "1080p x264" give index 1, although 720 is preferred.
    for (const QString &height : heights) {
        for (int i = 0; i < files.size(); ++i) {
            const QString &main = files[i].mainQuality;
            if (main.contains(height) && main.contains(QLatin1String("x264")))
                return i;
        }
    }
    for (const QString &height : heights) {
        for (int i = 0; i < files.size(); ++i) {
            if (files[i].mainQuality.contains(height))
                return i;
        }
    }
    return 0;
}

qint64 SeriesDownloadBox::episodeNameSortKey(QStringView name)
{
    // Limited to ASCII because the digits are narrowed to char and parsed by from_chars; other
    // Unicode digits count as ordinary letters here.
    const auto isDigit = [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; };
    qsizetype start = 0;
    while (start < name.size() && !isDigit(name[start]))
        ++start;
    if (start == name.size())
        return 0;
    std::string digits;
    for (qsizetype i = start; i < name.size() && isDigit(name[i]); ++i)
        digits += char(name[i].unicode());
    qint64 key = 0;
    // from_chars reports a number too large for 64 bits through ec. Only the first run of digits
    // counts, so "S2 E10" has key 2.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), key);
    return ec == std::errc() ? key : 0;
}

SeriesDownloadBox SeriesDownloadBox::fromJson(const Json &json)
{
    SeriesDownloadBox box;
    box.readVersions(json);
    return box;
}

// The union of the trimmed names over all qualities of the version, without blanks or duplicates.
// An episode that only one quality offers still gets an index.
QStringList SeriesDownloadBox::canonicalEpisodeNames(MovieType type) const
{
    QStringList names;
    QSet<QString> seen;
    for (const QualityInfo &quality : list(type)) {
        for (const MovieInfo &episode : quality.episodes) {
            const QString name = episode.name.trimmed();
            if (name.isEmpty() || seen.contains(name))
                continue;
            seen.insert(name);
            names.append(name);
        }
    }
    std::sort(names.begin(), names.end(), episodeNameLess);
    return names;
}

// Takes at most one file per quality, in the order of the qualities. A quality lacking the episode
// is left out, so a quality index may mean another quality for the next episode: if A has episodes
// 1 and 2 and B only 2, index 0 gives A's file alone and index 1 gives A's, then B's.
QList<MovieInfo> SeriesDownloadBox::getAllEpisodeItems(MovieType type, int episodeIndex) const
{
    const QList<QualityInfo> &qualities = list(type);
    QList<MovieInfo> files;
    const QStringList names = canonicalEpisodeNames(type);
    if (const QString *name = itemAt(names, episodeIndex)) {
        for (const QualityInfo &quality : qualities) {
            // Matched by trimmed name and not by position, because qualities may hold different
            // episodes or order them differently.
            const auto it = std::find_if(quality.episodes.begin(), quality.episodes.end(),
                                         [&](const MovieInfo &e) { return e.name.trimmed() == *name; });
            if (it != quality.episodes.end())
                files.append(*it);
        }
        if (!files.isEmpty())
            return files;
    }
    // Reached when no canonical name has this index, as when the episodes are unnamed; the index
    // is then a plain position within each quality.
    for (const QualityInfo &quality : qualities) {
        if (const MovieInfo *file = itemAt(quality.episodes, episodeIndex))
            files.append(*file);
    }
    return files;
}

EpisodeInfo SeriesDownloadBox::getEpisodeInfo(MovieType type, int episodeIndex, int qualityIndex) const
{
    const QList<MovieInfo> files = getAllEpisodeItems(type, episodeIndex);
    const MovieInfo *file = itemAt(files, qualityIndex);
    return file ? EpisodeInfo{file->quality, file->qualityCode} : EpisodeInfo{};
}

QStringList SeriesDownloadBox::getAllQualities(MovieType type, int episodeIndex) const
{
    QStringList labels;
    for (const MovieInfo &file : getAllEpisodeItems(type, episodeIndex))
        labels.append(file.qualityLabel());
    return labels;
}

QStringList SeriesDownloadBox::getAllQualityCodes(MovieType type, int episodeIndex) const
{
    QStringList codes;
    for (const MovieInfo &file : getAllEpisodeItems(type, episodeIndex))
        codes.append(file.qualityCode);
    return codes;
}

QString SeriesDownloadBox::getLink(MovieType type, int episodeIndex, int qualityIndex) const
{
    const QList<MovieInfo> files = getAllEpisodeItems(type, episodeIndex);
    // Resolved against the same files the index is then applied to. With no files the default is
    // 0, which itemAt rejects, so the link is empty.
    if (qualityIndex == -1)
        qualityIndex = defaultStreamQualityIndex(files, PlaybackQualityPrefs::noPreference);
    const MovieInfo *file = itemAt(files, qualityIndex);
    return file ? file->link : QString();
}

QString SeriesDownloadBox::getName(MovieType type, int episodeIndex) const
{
    const QList<MovieInfo> files = getAllEpisodeItems(type, episodeIndex);
    // The name comes from the default file, so it keeps its own spacing and is not the trimmed
    // canonical name.
    const MovieInfo *file = itemAt(files, defaultStreamQualityIndex(files, PlaybackQualityPrefs::noPreference));
    return file ? file->name : QString();
}

int SeriesDownloadBox::getDefaultQualityIndex(MovieType type, int episodeIndex, int qualityPreference) const
{
    return defaultStreamQualityIndex(getAllEpisodeItems(type, episodeIndex), qualityPreference);
}

int SeriesDownloadBox::episodeCount(MovieType type) const
{
    int count = int(canonicalEpisodeNames(type).size());
    // Unnamed episodes count only when the version has no names at all; the longest quality then
    // gives the number, matching the positional lookup in getAllEpisodeItems.
    if (count == 0) {
        for (const QualityInfo &quality : list(type))
            count = std::max(count, int(quality.episodes.size()));
    }
    return count;
}

int SeriesDownloadBox::getEpisodesCount() const
{
    int count = 0;
    for (MovieType type : {MovieType::dubbed, MovieType::subtitle, MovieType::screen, MovieType::native_})
        count = std::max(count, episodeCount(type));
    return count;
}

// The result can be passed as an episodeIndex for the same version; -1 means a blank name or one
// the version doesn't hold.
int SeriesDownloadBox::indexOfEpisode(MovieType type, const MovieInfo &file) const
{
    const QString name = file.name.trimmed();
    if (name.isEmpty())
        return -1;
    return int(canonicalEpisodeNames(type).indexOf(name));
}

QualityInfo SeriesDownloadBox::mergeEpisodesAcrossQualities(const QList<QualityInfo> &qualities)
{
    if (qualities.isEmpty())
        throw std::invalid_argument("qualities must not be empty");
    // A single quality is returned untouched: its episodes are neither sorted nor stripped of
    // duplicates.
    if (qualities.size() == 1)
        return qualities.first();

    // The first number in the main quality, or in the quality when that is blank: "1080p" ranks
    // 1080, above "720p" at 720. Text without digits ranks 0 and goes last.
    const auto rank = [](const QualityInfo &q) {
        const QString main = q.mainQuality.trimmed();
        return episodeNameSortKey(main.isEmpty() ? q.quality.trimmed() : main);
    };
    QList<QualityInfo> ranked = qualities;
    // A stable sort keeps qualities of equal rank in the order received, which decides whose file
    // is met first below.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&](const QualityInfo &a, const QualityInfo &b) { return rank(a) > rank(b); });

    // Named episodes and unnamed positions are kept apart, so a name can never take the
    // place of a position.
    EpisodeMap named;
    qsizetype longest = 0;
    for (const QualityInfo &quality : ranked) {
        longest = std::max(longest, quality.episodes.size());
        for (const MovieInfo &episode : quality.episodes) {
            const QString name = episode.name.trimmed();
            if (!name.isEmpty())
                named.consider(name, episode);
        }
    }
    QList<MovieInfo> unnamed;
    // Position k takes the highest-ranked unnamed file with a link, else the highest-ranked
    // unnamed one without. A named file at k is passed over, having been handled above.
    for (qsizetype k = 0; k < longest; ++k) {
        // Points into ranked, which must stay unchanged until the file is copied into unnamed.
        const MovieInfo *chosen = nullptr;
        for (const QualityInfo &quality : ranked) {
            if (k >= quality.episodes.size() || !quality.episodes[k].name.trimmed().isEmpty())
                continue;
            const MovieInfo &entry = quality.episodes[k];
            if (!entry.link.isEmpty()) {
                chosen = &entry;
                break;
            }
            if (!chosen)
                chosen = &entry;
        }
        if (chosen)
            unnamed.append(*chosen);
    }

    QStringList keys = named.keys();
    std::sort(keys.begin(), keys.end(), episodeNameLess);
    // The describing fields come from the highest-ranked quality, while its episodes are replaced:
    // named ones sorted, then unnamed ones by position. Single episodes may therefore come from a
    // lower quality than the merged entry states.
    QualityInfo merged = ranked.first();
    merged.episodes.clear();
    for (const QString &key : keys)
        merged.episodes.append(named.file(key));
    merged.episodes.append(unnamed);
    return merged;
}

MovieDownloadBox MovieDownloadBox::fromJson(const Json &json)
{
    MovieDownloadBox box;
    box.readVersions(json);
    return box;
}

ItemInfo MovieDownloadBox::getItemInfo(MovieType type, int index) const
{
    // No name matching here: index is the position in the version's list, the same numbering
    // getQualities and getDefaultQualityIndex use.
    const MovieInfo *file = itemAt(list(type), index);
    return file ? ItemInfo{file->quality, file->qualityCode, file->encoder} : ItemInfo{};
}

QString MovieDownloadBox::getLink(MovieType type, int index) const
{
    const MovieInfo *file = itemAt(list(type), index);
    return file ? file->link : QString();
}

QStringList MovieDownloadBox::getQualities(MovieType type) const
{
    QStringList labels;
    for (const MovieInfo &file : list(type))
        labels.append(file.qualityLabel());
    return labels;
}

int MovieDownloadBox::getDefaultQualityIndex(MovieType type, int qualityPreference) const
{
    return defaultStreamQualityIndex(list(type), qualityPreference);
}

Season Season::fromJson(const Json &json)
{
    return Season{
        .name = text(json, "name"),
        .items = objectOrEmpty(json, "items", &SeriesDownloadBox::fromJson),
    };
}
