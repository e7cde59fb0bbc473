/*
 * Keeps the view state of the seasons dialog and turns it, with the season list, into nested maps
 * for QML. reset or resetFrom comes first and supplies the seasons, the playing episode and the
 * watched lookup. The selections and toggles then change m_filters and emit changed, on which
 * seasonsView is read again and walks visibleSeasons, versionsOf and cellsOf afresh.
 * m_closedScopes sits beside the filters, because a missing entry there can't tell a card closed
 * by hand from one never opened.
 */
#include "screen/player/widgets/player_seasons_model.h"

#include "screen/player/player_screen_state.h"

#include <QPointer>
#include <QVariantMap>
#include <algorithm>

PlayerSeasonsModel::PlayerSeasonsModel(QObject *parent) : QObject(parent)
{
    m_filters.seriesPick = ChooserFilterState::SeriesPick::best;
}

void PlayerSeasonsModel::reset(QList<Season> seasons, int seasonIndex, int episodeIndex, MovieType type,
                               std::function<bool(int, int)> isWatched)
{
    m_seasons = std::move(seasons);
    m_seasonIndex = seasonIndex;
    m_episodeIndex = episodeIndex;
    m_type = type;
    m_isWatched = std::move(isWatched);
    m_filters = ChooserFilterState();
    // The assignment above replaces the whole filter state, with the pick made in the constructor,
    // so the pick is set again.
    m_filters.seriesPick = ChooserFilterState::SeriesPick::best;
    m_closedScopes.clear();
    m_filters.expandedSeasonIndex = seasonIndex;
    // The clamp below needs an upper bound of at least 0, so an empty list must be kept out of it.
    if (!m_seasons.isEmpty()) {
        // The playing version opens in the playing season; else its first version.
        const Season &season = m_seasons[std::clamp(seasonIndex, 0, int(m_seasons.size()) - 1)];
        const auto versions = ChooserFilterState::seriesTypeEntries(season.items);
        if (!versions.isEmpty()) {
            int position = 0;
            for (int i = 0; i < versions.size(); ++i)
                if (versions[i].type == type) {
                    position = i;
                    break;
                }
            m_filters.expandedTypeIndex.insert(ChooserFilterState::seasonScope(seasonIndex), position);
        }
    }
    Q_EMIT changed();
}

// A null page leaves the model as it was, without a signal.
void PlayerSeasonsModel::resetFrom(PlayerScreenState *state)
{
    if (!state)
        return;
    const PostDetails &post = state->args().post();
    // The lookup is kept in m_isWatched and may be called after the page has gone; the QPointer is
    // then null and the episode counts as not watched.
    QPointer<PlayerScreenState> page(state);
    reset(post.seriesDlbox.value_or(QList<Season>()), state->seasonIndex(), state->episodeIndex(), state->type(),
          [page](int season, int episode) { return page && page->isEpisodeWatched(season, episode); });
}

QStringList PlayerSeasonsModel::seasonOptions() const
{
    return ChooserFilterState::seasonOptions(m_seasons, QStringLiteral("همه لینک ها"));
}

QString PlayerSeasonsModel::seasonPillLabel() const { return m_filters.seasonPillLabel(seasonOptions()); }

QStringList PlayerSeasonsModel::qualityOptions() const { return m_filters.qualityOptions(nullptr, m_seasons); }

QString PlayerSeasonsModel::qualityPillLabel() const { return m_filters.qualityPillLabel(qualityOptions()); }

QStringList PlayerSeasonsModel::qualityMenuLabels() const
{
    // The extra first row shifts each option down by one, which pickQuality undoes.
    QStringList labels{QStringLiteral("همه کیفیت‌ها")};
    for (const QString &option : qualityOptions())
        labels.append(QStringLiteral("کیفیت ") + option);
    return labels;
}

void PlayerSeasonsModel::setSubtitleOnly(bool on)
{
    // An unchanged value emits nothing, so QML bindings aren't evaluated again for it.
    if (on == m_filters.subtitleOnly)
        return;
    m_filters.subtitleOnly = on;
    Q_EMIT changed();
}

void PlayerSeasonsModel::setDubbedOnly(bool on)
{
    if (on == m_filters.dubbedOnly)
        return;
    m_filters.dubbedOnly = on;
    Q_EMIT changed();
}

// Opens version 0 only for a season with neither an open card nor a card closed by hand. It emits
// nothing: the callers emit changed once, after their own edits.
void PlayerSeasonsModel::openFirstVersionUnlessSet(int seasonIndex)
{
    const QString scope = ChooserFilterState::seasonScope(seasonIndex);
    if (!m_filters.expandedTypeIndex.contains(scope) && !m_closedScopes.contains(scope))
        m_filters.expandedTypeIndex.insert(scope, 0);
}

void PlayerSeasonsModel::cycleSeason(int step)
{
    const int count = int(seasonOptions().size());
    if (count <= 1)
        return;
    // The remainder of a negative number is negative in C++, hence the added count and second
    // remainder: with 4 options, option 0 and step -1 give -1, then 3, the last one.
    selectSeason(((m_filters.selectedSeasonIndex + step) % count + count) % count);
}

void PlayerSeasonsModel::selectSeason(int option)
{
    if (option < 0 || option >= seasonOptions().size())
        return;
    m_filters.selectSeason(option);
    // Option 0 stands for no single season, so option 3 is season index 2.
    if (option >= 1)
        openFirstVersionUnlessSet(option - 1);
    Q_EMIT changed();
}

void PlayerSeasonsModel::pickQuality(int row)
{
    const QStringList options = qualityOptions();
    // There is one row more than there are options, so row == options.size() is still valid: with
    // 3 options, row 3 takes options[2].
    if (row < 0 || row > options.size())
        return;
    m_filters.chooseQuality(row == 0 ? ChooserFilterState::allQualities : options[row - 1]);
    Q_EMIT changed();
}

void PlayerSeasonsModel::toggleSeason(int seasonIndex)
{
    // One index holds the open season, so opening a season closes the one open before.
    if (m_filters.expandedSeasonIndex == seasonIndex) {
        m_filters.expandedSeasonIndex.reset();
    } else {
        m_filters.expandedSeasonIndex = seasonIndex;
        openFirstVersionUnlessSet(seasonIndex);
    }
    Q_EMIT changed();
}

void PlayerSeasonsModel::toggleVersion(int seasonIndex, int position)
{
    const QString scope = ChooserFilterState::seasonScope(seasonIndex);
    m_filters.toggleTypeCard(scope, position);
    // Read after the toggle: an entry left in the map means a card is open, and its absence means
    // the user has just closed it. Without the note in m_closedScopes, openFirstVersionUnlessSet
    // would open it again.
    if (m_filters.expandedTypeIndex.contains(scope))
        m_closedScopes.remove(scope);
    else
        m_closedScopes.insert(scope);
    Q_EMIT changed();
}

// The playing episode held here stays as it is, so the highlight moves only with the next reset.
void PlayerSeasonsModel::choose(int seasonIndex, int episode, int type)
{
    Q_EMIT episodeSelected(seasonIndex, episode, MovieType(type));
}

QList<int> PlayerSeasonsModel::visibleSeasons() const { return m_filters.listedSeasons(m_seasons, qualityOptions()); }

QList<TypeSection<QualityInfo>> PlayerSeasonsModel::versionsOf(int seasonIndex) const
{
    if (seasonIndex < 0 || seasonIndex >= m_seasons.size())
        return {};
    return m_filters.filteredSeriesSections(m_seasons[seasonIndex].items, qualityOptions());
}

QList<PlayerSeasonsModel::Cell> PlayerSeasonsModel::cellsOf(int seasonIndex,
                                                            const TypeSection<QualityInfo> &version) const
{
    QList<Cell> cells;
    // Checked before first() below, which must not be called on an empty list.
    if (version.items.isEmpty() || seasonIndex < 0 || seasonIndex >= m_seasons.size())
        return cells;
    const SeriesDownloadBox &box = m_seasons[seasonIndex].items;
    const QList<MovieInfo> &files = version.items.first().episodes;
    for (int position = 0; position < files.size(); ++position) {
        // A quality may lack episodes or list them in another order: the player counts
        // episodes over the season's canonical list.
        const int canonical = box.indexOfEpisode(version.type, files[position]);
        Cell cell;
        // If the second file of a quality is third in the canonical list, its position is 1 and
        // its episode 2. A file not found there gives a negative index and falls back to its
        // position.
        cell.episode = canonical >= 0 ? canonical : position;
        cell.label = files[position].episodeLabel(position + 1);
        // All three must match, so the same episode in another version isn't highlighted.
        cell.current = seasonIndex == m_seasonIndex && cell.episode == m_episodeIndex && version.type == m_type;
        // An empty std::function throws when called, so it is tested first. The watched mark goes
        // by season and episode, whatever the version.
        cell.watched = m_isWatched && m_isWatched(seasonIndex, cell.episode);
        cells.append(cell);
    }
    return cells;
}

bool PlayerSeasonsModel::isSeasonOpen(int seasonIndex) const { return m_filters.expandedSeasonIndex == seasonIndex; }

bool PlayerSeasonsModel::isVersionOpen(int seasonIndex, int position) const
{
    return m_filters.isTypeCardOpen(ChooserFilterState::seasonScope(seasonIndex), position);
}

QVariantList PlayerSeasonsModel::seasonsView() const
{
    QVariantList seasons;
    for (int index : visibleSeasons()) {
        QVariantList versions;
        const auto sections = versionsOf(index);
        for (int position = 0; position < sections.size(); ++position) {
            const TypeSection<QualityInfo> &section = sections[position];
            QVariantList cells;
            for (const Cell &cell : cellsOf(index, section))
                cells.append(QVariantMap{{QStringLiteral("label"), cell.label},
                                         {QStringLiteral("episode"), cell.episode},
                                         {QStringLiteral("current"), cell.current},
                                         {QStringLiteral("watched"), cell.watched}});
            versions.append(QVariantMap{{QStringLiteral("position"), position},
                                        {QStringLiteral("type"), int(section.type)},
                                        {QStringLiteral("title"), section.title},
                                        {QStringLiteral("icon"), section.icon},
                                        {QStringLiteral("accent"), section.accent},
                                        {QStringLiteral("open"), isVersionOpen(index, position)},
                                        {QStringLiteral("episodes"), cells}});
        }
        // This position is the index in m_seasons, not the row in the filtered list, so that
        // toggleSeason and choose get the right season even when others are hidden.
        seasons.append(QVariantMap{{QStringLiteral("position"), index},
                                   {QStringLiteral("title"), QStringLiteral("فصل ") + m_seasons[index].name},
                                   {QStringLiteral("open"), isSeasonOpen(index)},
                                   {QStringLiteral("sections"), versions}});
    }
    return seasons;
}
