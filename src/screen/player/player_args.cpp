/*
 * Builds the value that carries a post, a position in it and an optional file path to the player
 * page.
 */
#include "screen/player/player_args.h"

PlayerArgs::PlayerArgs(PostDetails post, MovieType type, int seasonIndex, int episodeIndex,
                       std::optional<QString> filePath, bool autoResume)
    : m_post(std::move(post)), m_type(type), m_seasonIndex(seasonIndex), m_episodeIndex(episodeIndex),
      m_filePath(std::move(filePath)), m_autoResume(autoResume)
{ }

PlayerArgs PlayerArgs::localFile(const QString &filePath, const QString &posterUrl, const QString &title)
{
    PostDetails post;
    post.id = 0;
    post.title = title;
    post.faTitle = title;
    post.bgThumbnail = posterUrl;
    // Stands in for catalogue data, so that code reading the post's type or watch ids finds film
    // values for a bare file too.
    post.postType = QStringLiteral("movies");
    post.type = QStringLiteral("movies");
    post.watchSeasonId = 1;
    post.watchEpisodeId = 1;
    return PlayerArgs(std::move(post), MovieType::subtitle, 0, 0, filePath, false);
}
