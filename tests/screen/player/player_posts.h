/*
 * Builds titles in memory with predictable names, qualities and links, so tests can tell from an
 * address which file was opened. Both builders fill only the subtitle lists, and both make their
 * files through playerFile.
 */
#pragma once
// Small titles for the player tests: a film with three files and a series with two seasons.
#include "data/remote/model/videos/post_details.h"
#include "screen/player/player_args.h"

// The one quality text goes into both quality and mainQuality, so the two cannot differ in these
// files.
inline MovieInfo playerFile(const QString &link, const QString &quality, const QString &code,
                            const QString &name = QString())
{
    MovieInfo file;
    file.name = name;
    file.link = link;
    file.quality = quality;
    file.mainQuality = quality;
    file.qualityCode = code;
    return file;
}

// Subtitle files: 0 "1080p x265", 1 "720p x265", 2 "720p x264".
inline PostDetails playerFilm(qint64 id = 5, const QStringList &links = {})
{
    PostDetails post;
    post.id = id;
    post.type = QStringLiteral("movies");
    post.postType = QStringLiteral("movies");
    MovieDownloadBox box;
    const QStringList qualities{QStringLiteral("1080p x265"), QStringLiteral("720p x265"), QStringLiteral("720p x264")};
    for (int i = 0; i < 3; ++i) {
        // Given links replace the defaults from the front: with one link, file 0 uses it while
        // files 1 and 2 keep film-1 and film-2. Links past the third are ignored.
        const QString link = i < links.size() ? links[i] : QStringLiteral("https://files.example/film-%1.mkv").arg(i);
        box.subtitle.append(playerFile(link, qualities[i], QStringLiteral("q%1").arg(i)));
    }
    post.moviesDlbox = box;
    return post;
}

// Two seasons; each has one quality "720p x264" with three episodes.
inline PostDetails playerSeries(qint64 id = 7)
{
    PostDetails post;
    post.id = id;
    post.type = QStringLiteral("series");
    post.postType = QStringLiteral("series");
    QList<Season> seasons;
    // Names count from 1 but addresses from 0, so season "2", episode "3" has the link ending in
    // s1e2.mkv.
    for (int s = 0; s < 2; ++s) {
        Season season;
        season.name = QString::number(s + 1);
        QualityInfo quality;
        quality.quality = QStringLiteral("720p x264");
        quality.mainQuality = quality.quality;
        quality.qualityCode = QStringLiteral("s720");
        for (int e = 0; e < 3; ++e)
            quality.episodes.append(playerFile(QStringLiteral("https://files.example/s%1e%2.mkv").arg(s).arg(e),
                                               quality.quality, QStringLiteral("s720"),
                                               QStringLiteral("%1").arg(e + 1)));
        season.items.subtitle.append(quality);
        seasons.append(season);
    }
    post.seriesDlbox = seasons;
    return post;
}
