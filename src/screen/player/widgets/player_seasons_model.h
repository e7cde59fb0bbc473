#pragma once
#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/movie_type.h"
#include "screen/post_details/chooser/chooser_filter_state.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "screen/player/player_screen_state.h"

// The player's seasons and episodes dialog: the shared chooser filters over the series'
// seasons, each version showing its best-ranked quality, and the episode cells numbered by
// the season's canonical episode index, which the highlight, the watched mark and the choice
// all use.
class PlayerSeasonsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList seasonOptions READ seasonOptions NOTIFY changed)
    Q_PROPERTY(QString seasonPillLabel READ seasonPillLabel NOTIFY changed)
    Q_PROPERTY(QString qualityPillLabel READ qualityPillLabel NOTIFY changed)
    Q_PROPERTY(QStringList qualityMenuLabels READ qualityMenuLabels NOTIFY changed)
    Q_PROPERTY(bool subtitleOnly READ subtitleOnly WRITE setSubtitleOnly NOTIFY changed)
    Q_PROPERTY(bool dubbedOnly READ dubbedOnly WRITE setDubbedOnly NOTIFY changed)
    // [{position, title, open, sections: [{position, type, title, icon, accent, open,
    //   episodes: [{label, episode, current, watched}]}]}], as SeasonPicker lists them
    Q_PROPERTY(QVariantList seasons READ seasonsView NOTIFY changed)

public:
    struct Cell
    {
        QString label;
        int episode = 0; // the canonical index in the season's version
        bool current = false;
        bool watched = false;
    };

    explicit PlayerSeasonsModel(QObject *parent = nullptr);

    // A fresh view state for what plays now.
    void reset(QList<Season> seasons, int seasonIndex, int episodeIndex, MovieType type,
               std::function<bool(int, int)> isWatched);
    // The same from the player page.
    Q_INVOKABLE void resetFrom(PlayerScreenState *state);

    QStringList seasonOptions() const;
    QString seasonPillLabel() const;
    QString qualityPillLabel() const;
    // "همه کیفیت‌ها", then "کیفیت " + each option.
    QStringList qualityMenuLabels() const;
    bool subtitleOnly() const { return m_filters.subtitleOnly; }
    bool dubbedOnly() const { return m_filters.dubbedOnly; }
    void setSubtitleOnly(bool on);
    void setDubbedOnly(bool on);
    QVariantList seasonsView() const;

    Q_INVOKABLE void cycleSeason(int step);
    Q_INVOKABLE void selectSeason(int option);
    // A row of the quality menu: 0 is every quality.
    Q_INVOKABLE void pickQuality(int row);
    Q_INVOKABLE void toggleSeason(int seasonIndex);
    Q_INVOKABLE void toggleVersion(int seasonIndex, int position);
    // A tapped cell: reported once as episodeSelected.
    Q_INVOKABLE void choose(int seasonIndex, int episode, int type);

    // The listed seasons, their versions and their cells, for the view and the tests.
    QList<int> visibleSeasons() const;
    QList<TypeSection<QualityInfo>> versionsOf(int seasonIndex) const;
    QList<Cell> cellsOf(int seasonIndex, const TypeSection<QualityInfo> &version) const;
    bool isSeasonOpen(int seasonIndex) const;
    bool isVersionOpen(int seasonIndex, int position) const;

Q_SIGNALS:
    void changed();
    void episodeSelected(int season, int episode, MovieTypes::MovieType type);

private:
    QStringList qualityOptions() const;
    void openFirstVersionUnlessSet(int seasonIndex);

    QList<Season> m_seasons;
    int m_seasonIndex = 0;
    int m_episodeIndex = 0;
    MovieType m_type = MovieType::subtitle;
    std::function<bool(int, int)> m_isWatched;
    ChooserFilterState m_filters;
    // Seasons whose version card was closed by hand: choosing them again keeps it closed.
    QSet<QString> m_closedScopes;
};
