#pragma once
#include "data/remote/model/videos/download_box.h"
#include "screen/player/player_args.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// What the player page plays: the title of its route, the version, season and episode now
// playing, the quality of its file, and that file's address.
class PlayerSource : public QObject
{
    Q_OBJECT

public:
    explicit PlayerSource(PlayerArgs args, QObject *parent = nullptr);

    const PlayerArgs &args() const { return m_args; }
    bool isSeries() const;
    bool isLocal() const { return m_args.isLocalPlayback(); }
    MovieType type() const { return m_type; }
    int seasonIndex() const { return m_seasonIndex; }
    int episodeIndex() const { return m_episodeIndex; }
    bool isCurrent(int season, int episode) const { return season == m_seasonIndex && episode == m_episodeIndex; }
    // The season a watch record is kept under: -1 for a film.
    int recordSeason() const { return isSeries() ? m_seasonIndex : -1; }
    int qualityIndex() const { return m_qualityIndex; }
    QString qualityCode() const { return m_qualityCode; }
    // The stored default quality, for a file whose quality is not chosen yet.
    void setDefaultQuality(int quality) { m_defaultQuality = quality; }

    // The address of the current file (a file: URI for a local file); also fixes the
    // quality index and code. Empty when the title has no such file.
    QString playLink();
    // The link of the current episode in another quality, which becomes the current one.
    QString useQuality(int index);
    // The qualities of the current episode's files; none for a downloaded file.
    QStringList qualityLabels() const;
    // The quality and its code of the current file, as a watch record keeps them.
    EpisodeInfo fileQuality() const;
    // Another episode, in the default quality (fixed by the next playLink).
    void setEpisode(int season, int episode, MovieType type);
    // The episode after the current one in the playing version (see PlayerNextEpisode).
    std::optional<std::pair<int, int>> nextEpisode() const;

    // What the player may open for a link: an http(s) address, or the local file being
    // played, by its path; empty for anything else.
    QString openableAddress(const QString &link) const;

Q_SIGNALS:
    void qualityChanged();

private:
    const Season *currentSeason() const;
    QString linkFor(int qualityIndex) const;
    QString qualityCodeFor(int qualityIndex) const;

    PlayerArgs m_args;
    MovieType m_type;
    int m_seasonIndex;
    int m_episodeIndex;
    int m_qualityIndex = -1;
    int m_defaultQuality = 3;
    QString m_qualityCode;
};
