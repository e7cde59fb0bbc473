/*
 * Resolves the current version, season, episode and quality of a title into a link, and decides
 * which links may go to the player. A series is looked up through its current season and a film
 * through its own download box; where either is absent the results are empty. A quality index of
 * -1 means not chosen yet: playLink replaces it using the default quality, useQuality sets it
 * directly, and setEpisode puts it back to -1. Links from the first two are meant to pass through
 * openableAddress before being opened.
 */
#include "screen/player/bloc/player_source.h"

#include "platform/player_backend.h"
#include "screen/player/bloc/player_next_episode.h"

#include <QUrl>

PlayerSource::PlayerSource(PlayerArgs args, QObject *parent)
    : QObject(parent), m_args(std::move(args)), m_type(m_args.type()), m_seasonIndex(m_args.seasonIndex()),
      m_episodeIndex(m_args.episodeIndex())
{ }

bool PlayerSource::isSeries() const { return m_args.post().type == QLatin1String("series"); }

const Season *PlayerSource::currentSeason() const
{
    const PostDetails &post = m_args.post();
    // Null covers both a title without seasons and an index outside the list; callers turn it into
    // an empty result. Otherwise the pointer refers into m_args and must not outlive it.
    if (!post.seriesDlbox || m_seasonIndex < 0 || m_seasonIndex >= post.seriesDlbox->size())
        return nullptr;
    return &post.seriesDlbox->at(m_seasonIndex);
}

QString PlayerSource::linkFor(int qualityIndex) const
{
    if (isSeries()) {
        const Season *season = currentSeason();
        return season ? season->items.getLink(m_type, m_episodeIndex, qualityIndex) : QString();
    }
    const PostDetails &post = m_args.post();
    return post.moviesDlbox ? post.moviesDlbox->getLink(m_type, qualityIndex) : QString();
}

QString PlayerSource::qualityCodeFor(int qualityIndex) const
{
    if (isSeries()) {
        const Season *season = currentSeason();
        return season ? season->items.getEpisodeInfo(m_type, m_episodeIndex, qualityIndex).qualityCode : QString();
    }
    const PostDetails &post = m_args.post();
    return post.moviesDlbox ? post.moviesDlbox->getItemInfo(m_type, qualityIndex).qualityCode : QString();
}

QString PlayerSource::playLink()
{
    // A local file has no quality to fix, so the index and code stay as they are and no signal is
    // sent.
    if (isLocal())
        return QUrl::fromLocalFile(m_args.filePathText()).toString();
    // Only an open choice is filled in, so calling this again keeps a quality the user has picked.
    if (m_qualityIndex == -1) {
        if (isSeries()) {
            const Season *season = currentSeason();
            if (!season)
                return {};
            m_qualityIndex = season->items.getDefaultQualityIndex(m_type, m_episodeIndex, m_defaultQuality);
        } else {
            const PostDetails &post = m_args.post();
            if (!post.moviesDlbox)
                return {};
            // For a film, a season index that is not negative serves as the quality index: 2 takes
            // the quality at position 2, while -1 falls back to the default.
            m_qualityIndex =
                m_seasonIndex >= 0 ? m_seasonIndex : post.moviesDlbox->getDefaultQualityIndex(m_type, m_defaultQuality);
        }
    }
    // The code is updated before the signal, so a handler reads an index and a code that belong
    // together.
    m_qualityCode = qualityCodeFor(m_qualityIndex);
    Q_EMIT qualityChanged();
    return linkFor(m_qualityIndex);
}

QString PlayerSource::useQuality(int index)
{
    m_qualityIndex = index;
    m_qualityCode = qualityCodeFor(index);
    Q_EMIT qualityChanged();
    return linkFor(index);
}

QStringList PlayerSource::qualityLabels() const
{
    if (isLocal())
        return {};
    if (isSeries()) {
        const Season *season = currentSeason();
        return season ? season->items.getAllQualities(m_type, m_episodeIndex) : QStringList();
    }
    const PostDetails &post = m_args.post();
    return post.moviesDlbox ? post.moviesDlbox->getQualities(m_type) : QStringList();
}

EpisodeInfo PlayerSource::fileQuality() const
{
    if (isSeries()) {
        const Season *season = currentSeason();
        return season ? season->items.getEpisodeInfo(m_type, m_episodeIndex, m_qualityIndex) : EpisodeInfo{};
    }
    const PostDetails &post = m_args.post();
    if (!post.moviesDlbox)
        return {};
    // Films describe their files with another type, so its quality and code are copied into the
    // form used for episodes.
    const ItemInfo info = post.moviesDlbox->getItemInfo(m_type, m_qualityIndex);
    return {info.quality, info.qualityCode};
}

void PlayerSource::setEpisode(int season, int episode, MovieType type)
{
    m_seasonIndex = season;
    m_episodeIndex = episode;
    m_type = type;
    m_qualityIndex = -1;
}

std::optional<std::pair<int, int>> PlayerSource::nextEpisode() const
{
    const PostDetails &post = m_args.post();
    // A film has no next episode, and a series without its box has no list to search. Otherwise,
    // from season 0, episode 9 of 10, the answer is season 1, episode 0 if the playing version has
    // episodes there.
    if (!isSeries() || !post.seriesDlbox)
        return std::nullopt;
    return PlayerNextEpisode::target(*post.seriesDlbox, m_type, m_seasonIndex, m_episodeIndex);
}

QString PlayerSource::openableAddress(const QString &link) const
{
    if (isLocal()) {
        // Only the file being played, by its path.
        const QUrl url(link);
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        // playLink made a file: URI from the path; this turns it back and requires the same path
        // as in the route's arguments. The plain path is returned, not the URI, and a link that is
        // not a local file ends up empty.
        return !path.isEmpty() && path == m_args.filePathText() && PlayerBackend::isOpenable(path) ? path : QString();
    }
    const QString scheme = QUrl(link).scheme().toLower();
    // Other schemes, and links without one, give an empty result. An accepted link is returned
    // unchanged.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return PlayerBackend::isOpenable(link) ? link : QString();
}
