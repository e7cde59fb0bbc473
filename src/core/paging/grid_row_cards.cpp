/*
 * Presents one row of a GridRowsModel as a list with an entry per post. A new grid, a new row
 * number and the grid's own signals lead to refresh(), which compares the row's length with
 * m_count and announces the difference. No post is kept here: data() reads it from the grid
 * through post() each time, so views see new values only when a change is announced.
 */
#include "core/paging/grid_row_cards.h"

#include "core/widgets/view_format.h"
#include "data/local/temp_db.h"
#include "data/remote/model/videos/post.h"

GridRowCards::GridRowCards(QObject *parent) : QAbstractListModel(parent)
{
    // Genre labels are built from TempDb's genres at the moment they are read, so they can change
    // while the posts stay the same. Only that role is announced.
    connect(TempDb::instance(), &TempDb::genresChanged, this, [this] {
        if (m_count > 0)
            Q_EMIT dataChanged(index(0), index(m_count - 1), {GenreTextRole});
    });
}

int GridRowCards::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant GridRowCards::data(const QModelIndex &index, int role) const
{
    const QVariant item = post(index.isValid() ? index.row() : -1);
    if (!item.isValid())
        return {};
    const Post value = item.value<Post>();
    switch (role) {
    case TitleRole:
        return value.displayTitle();
    case GenreTextRole:
        return PostFormat::genreLabel(value, TempDb::genres());
    case ImdbRateRole:
        return value.imdbRate;
    case ThumbnailRole:
        return value.safeThumbnail();
    case HasDubbedRole:
        return value.hasDubbed;
    case SummaryRole:
        return value.summary;
    case ReleaseYearRole:
        return value.releaseYear();
    default:
        return {};
    }
}

QHash<int, QByteArray> GridRowCards::roleNames() const
{
    return {{TitleRole, QByteArrayLiteral("title")},         {GenreTextRole, QByteArrayLiteral("genreText")},
            {ImdbRateRole, QByteArrayLiteral("imdbRate")},   {ThumbnailRole, QByteArrayLiteral("thumbnail")},
            {HasDubbedRole, QByteArrayLiteral("hasDubbed")}, {SummaryRole, QByteArrayLiteral("summary")},
            {ReleaseYearRole, QByteArrayLiteral("releaseYear")}};
}

QVariant GridRowCards::post(int card) const
{
    if (!m_grid || card < 0 || card >= m_count)
        return {};
    // m_count moves only in refresh(), so the grid's row may already be shorter than it; the bound
    // on the next line covers that gap.
    const std::span<const QVariant> items = m_grid->itemsOf(m_row);
    return std::size_t(card) < items.size() ? items[std::size_t(card)] : QVariant();
}

void GridRowCards::setGrid(GridRowsModel *grid)
{
    if (m_grid == grid)
        return;
    if (m_grid)
        disconnect(m_grid, nullptr, this, nullptr);
    m_grid = grid;
    if (m_grid) {
        connect(m_grid, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &first, const QModelIndex &last) {
            if (m_row >= first.row() && m_row <= last.row())
                refresh();
        });
        // A reset may leave the row number as it was.
        connect(m_grid, &QAbstractItemModel::modelReset, this, &GridRowCards::refresh);
        // The QPointer is already null when destroyed is emitted, so refresh() counts no posts and
        // removes the cards.
        connect(m_grid, &QObject::destroyed, this, &GridRowCards::refresh);
    }
    refresh();
    Q_EMIT gridChanged();
}

void GridRowCards::setRow(int row)
{
    if (m_row == row)
        return;
    m_row = row;
    refresh();
    Q_EMIT rowChanged();
}

void GridRowCards::refresh()
{
    const int count = m_grid ? int(m_grid->itemsOf(m_row).size()) : 0;
    // From 3 cards to 5, rows 3 and 4 are inserted, then 0 to 2 are announced as changed, since
    // they may hold other posts now.
    if (count > m_count) {
        beginInsertRows(QModelIndex(), m_count, count - 1);
        const int kept = m_count;
        m_count = count;
        endInsertRows();
        if (kept > 0)
            Q_EMIT dataChanged(index(0), index(kept - 1));
        return;
    }
    // From 5 cards to 2, rows 2 to 4 go first, so the signal below covers only 0 and 1. With an
    // equal count that signal alone carries the new posts.
    if (count < m_count) {
        beginRemoveRows(QModelIndex(), count, m_count - 1);
        m_count = count;
        endRemoveRows();
    }
    if (m_count > 0)
        Q_EMIT dataChanged(index(0), index(m_count - 1));
}
