#pragma once
#include "data/remote/model/videos/movie_type.h"
#include "data/remote/model/videos/post_details.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The single extra object of the route "/player": what the player page plays.
class PlayerArgs
{
    Q_GADGET
    QML_VALUE_TYPE(playerArgs)
    Q_PROPERTY(PostDetails post READ post CONSTANT)
    Q_PROPERTY(MovieTypes::MovieType type READ type CONSTANT)
    Q_PROPERTY(int seasonIndex READ seasonIndex CONSTANT)
    Q_PROPERTY(int episodeIndex READ episodeIndex CONSTANT)
    Q_PROPERTY(QString filePath READ filePathText CONSTANT)
    Q_PROPERTY(bool autoResume READ autoResume CONSTANT)
    Q_PROPERTY(bool isLocalPlayback READ isLocalPlayback CONSTANT)

public:
    PlayerArgs() = default;
    // seasonIndex: a series' season position, or a film's file position in the chosen version
    // (-1 for the default file); episodeIndex: the canonical episode index, -1 for a film.
    PlayerArgs(PostDetails post, MovieType type, int seasonIndex, int episodeIndex,
               std::optional<QString> filePath = std::nullopt, bool autoResume = false);

    // The arguments for a downloaded file: a placeholder film post around it.
    static PlayerArgs localFile(const QString &filePath, const QString &posterUrl, const QString &title);

    const PostDetails &post() const { return m_post; }
    MovieType type() const { return m_type; }
    int seasonIndex() const { return m_seasonIndex; }
    int episodeIndex() const { return m_episodeIndex; }
    const std::optional<QString> &filePath() const { return m_filePath; }
    QString filePathText() const { return m_filePath.value_or(QString()); }
    bool autoResume() const { return m_autoResume; }
    // A non-empty path plays the local file; none or "" plays online.
    bool isLocalPlayback() const { return m_filePath && !m_filePath->isEmpty(); }

private:
    PostDetails m_post;
    MovieType m_type = MovieType::subtitle;
    int m_seasonIndex = 0;
    int m_episodeIndex = -1;
    std::optional<QString> m_filePath;
    bool m_autoResume = false;
};
