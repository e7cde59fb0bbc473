#pragma once
#include "data/remote/model/videos/download_box.h"
#include "data/remote/model/videos/movie_type.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One version's part of a film box (files) or of a season (qualities), as the choosers list it.
template<class Item> struct TypeSection
{
    MovieType type = MovieType::subtitle;
    QString title;
    QString icon; // asset path under assets/img
    bool accent = false; // tinted in the accent colour, else white
    QList<Item> items;
};

// One line under a file: "کیفیت: 1080p - PSA".
struct MetaLine
{
    QString label;
    QString value;
};

// The filters of one open chooser (the download box, the online-play picker, the player's
// seasons dialog): the season and quality choices, the two language toggles and which cards
// are open. Everything derived is computed afresh from the title's boxes on every use.
struct ChooserFilterState
{
    // The quality menu's "every quality" value.
    static inline const QString allQualities = QStringLiteral("__all__");

    int selectedSeasonIndex = 0; // 0: all seasons; k: the k-th season
    std::optional<int> expandedSeasonIndex; // 0-based position of the open season card
    QHash<QString, int> expandedTypeIndex; // scope ("movie", "s0", "s1", ...) → open version card
    std::optional<QString> selectedQuality; // as stored; see effectiveSelectedQuality
    bool subtitleOnly = false;
    bool dubbedOnly = false;
    // How a series version shows its qualities without a quality choice: every kept one
    // merged into one list (the title page), or only the best-ranked one (the player).
    enum class SeriesPick { merged, best };
    SeriesPick seriesPick = SeriesPick::merged;

    // The versions in their display order (dubbed, subtitle, screen, native), empty ones left out.
    static QList<TypeSection<MovieInfo>> movieTypeEntries(const MovieDownloadBox &box);
    static QList<TypeSection<QualityInfo>> seriesTypeEntries(const SeriesDownloadBox &box);
    // The trimmed main quality, else the trimmed quality.
    static QString qualityLabel(const QString &mainQuality, const QString &quality);
    // allLabel ("همه‌ی فصل‌ها" unless given), then "فصل " + each season's name.
    static QStringList seasonOptions(const QList<Season> &seasons, const QString &allLabel = QString());
    static QList<MetaLine> fileMetaLines(const MovieInfo &file, MovieType type);

    bool matchesType(MovieType type) const;
    // Unique labels of the versions that pass, best first (the first digit run, highest first; stable).
    QStringList qualityOptions(const MovieDownloadBox *film, const QList<Season> &seasons) const;
    // The stored choice while it is one of the options.
    std::optional<QString> effectiveSelectedQuality(const QStringList &options) const;

    QList<TypeSection<MovieInfo>> filteredMovieSections(const MovieDownloadBox &box, const QStringList &options) const;
    // Each section holds exactly one quality: the chosen one, or as seriesPick says.
    QList<TypeSection<QualityInfo>> filteredSeriesSections(const SeriesDownloadBox &box,
                                                           const QStringList &options) const;
    // Positions of the seasons listed: the season choice, and only seasons with a section left.
    QList<int> listedSeasons(const QList<Season> &seasons, const QStringList &options) const;

    void selectSeason(int optionIndex);
    void cycleSeason(int step, int optionCount);
    // A menu choice: allQualities clears the choice.
    void chooseQuality(const QString &value);
    // At most one open card per level; tapping the open one closes it.
    void toggleSeasonCard(int position);
    void toggleTypeCard(const QString &scope, int position);
    bool isTypeCardOpen(const QString &scope, int position) const;
    static QString seasonScope(int position) { return QStringLiteral("s") + QString::number(position); }

    QString seasonPillLabel(const QStringList &seasonOptions) const;
    QString qualityPillLabel(const QStringList &options) const;
};
