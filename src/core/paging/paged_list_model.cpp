/*
 * Holds the loaded items as one flat list and hands each out whole, under several role names. The
 * list changes between the begin and end calls, so listeners such as GridRowsModel already find
 * the new count when the signal reaches them.
 */
#include "core/paging/paged_list_model.h"

PagedListModel::PagedListModel(QObject *parent) : QAbstractListModel(parent) { }

int PagedListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant PagedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    if (role == ItemRole || role == ModelDataRole || role == Qt::DisplayRole)
        return m_items.at(index.row());
    return {};
}

QHash<int, QByteArray> PagedListModel::roleNames() const
{
    return {{ItemRole, QByteArrayLiteral("item")}, {ModelDataRole, QByteArrayLiteral("modelData")}};
}

QVariant PagedListModel::get(int row) const { return row >= 0 && row < count() ? m_items.at(row) : QVariant(); }

void PagedListModel::replace(QVariantList items)
{
    const int before = count();
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    // A reset to as many items as before is announced by the reset alone.
    if (count() != before)
        Q_EMIT countChanged();
}

void PagedListModel::append(const QVariantList &items)
{
    // An empty insert would give beginInsertRows a last row before its first, which Qt does not
    // allow.
    if (items.isEmpty())
        return;
    const int first = count();
    beginInsertRows(QModelIndex(), first, first + int(items.size()) - 1);
    m_items.append(items);
    endInsertRows();
    Q_EMIT countChanged();
}
