/*
 * Maps the flat items of a PagedListModel to rows by arithmetic, copying a row's items only when
 * data() is asked for them. The source's signals are turned into row signals: whole rows come or
 * go at the end, and rows whose items shifted are announced as changed. m_rows is the count the
 * views have been told, so it moves only between a begin and an end call.
 */
#include "core/paging/grid_rows_model.h"

GridRowsModel::GridRowsModel(QObject *parent) : QAbstractListModel(parent) { }

int GridRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant GridRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != ItemsRole || !index.isValid() || index.row() < 0 || index.row() >= m_rows || !m_source)
        return {};
    const QVariantList &items = m_source->items();
    // With 7 items in 3 columns, row 2 starts at item 6 and holds min(3, 1) = 1 item. A row that
    // starts past the end of a shrunken source gives an empty list.
    const qsizetype first = qsizetype(index.row()) * m_columns;
    return QVariant(items.mid(first, qMin<qsizetype>(m_columns, items.size() - first)));
}

QHash<int, QByteArray> GridRowsModel::roleNames() const { return {{ItemsRole, QByteArrayLiteral("items")}}; }

void GridRowsModel::setSource(PagedListModel *source)
{
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &QAbstractItemModel::modelReset, this, &GridRowsModel::reset);
        connect(m_source, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { onInserted(first, last); });
        connect(m_source, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { onRemoved(first, last); });
        // The QPointer is null by then, so the reset leaves no rows.
        connect(m_source, &QObject::destroyed, this, &GridRowsModel::reset);
    }
    reset();
    Q_EMIT sourceChanged();
}

void GridRowsModel::setColumns(int columns)
{
    // At least 1, because rowsFor() and the handlers below divide by it.
    columns = qMax(1, columns);
    if (m_columns == columns)
        return;
    m_columns = columns;
    // Not a reset, which would take the view back to its top: the rows beyond the new count
    // go or come at the end, and the rows kept take their new items.
    resizeTo(rowsFor(itemCount()));
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0), index(m_rows - 1), {ItemsRole});
    Q_EMIT columnsChanged();
}

void GridRowsModel::resizeTo(int rows)
{
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void GridRowsModel::reset()
{
    beginResetModel();
    m_rows = rowsFor(itemCount());
    endResetModel();
}

void GridRowsModel::onInserted(int first, int last)
{
    Q_UNUSED(last);
    const int oldRows = m_rows;
    const int newRows = rowsFor(itemCount());
    // Inserted in the middle, every row from the first one moves its items along.
    const int firstChanged = first / m_columns;
    // Adding 4 items to 7 in 3 columns gives first = 7: row 2 is announced as changed, then row 3
    // is inserted. After 6 items the last row is full, so firstChanged equals oldRows and nothing
    // old changes.
    if (firstChanged < oldRows)
        Q_EMIT dataChanged(index(firstChanged), index(oldRows - 1), {ItemsRole});
    resizeTo(newRows);
}

void GridRowsModel::onRemoved(int first, int last)
{
    Q_UNUSED(last);
    // Resized before the change is announced, so the range names only rows that remain. Removing
    // item 0 of 7 in 3 columns drops row 2, then rows 0 and 1 change.
    resizeTo(rowsFor(itemCount()));
    const int firstChanged = first / m_columns;
    if (firstChanged < m_rows)
        Q_EMIT dataChanged(index(firstChanged), index(m_rows - 1), {ItemsRole});
}
