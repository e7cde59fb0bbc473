#pragma once
#include "core/paging/paged_list_model.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// A paged list cut into rows of `columns` items, for a poster grid drawn as a ListView of rows:
// that view keeps the rows it scrolls past and hands them to the rows coming in, which a
// GridView of this Qt does not. Each row is its items, read in a delegate as `model.items`.
// A later page adds rows below (its first items may fill out the last row); a removal
// changes the rows from the removed item on.
class GridRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PagedListModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)

public:
    enum Role { ItemsRole = Qt::UserRole + 1 };

    explicit GridRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    PagedListModel *source() const { return m_source; }
    void setSource(PagedListModel *source);
    int columns() const { return m_columns; }
    void setColumns(int columns);

Q_SIGNALS:
    void sourceChanged();
    void columnsChanged();

private:
    int itemCount() const { return m_source ? m_source->count() : 0; }
    int rowsFor(int items) const { return (items + m_columns - 1) / m_columns; }
    void reset();
    // Inserts or removes rows at the end.
    void resizeTo(int rows);
    void onInserted(int first, int last);
    void onRemoved(int first, int last);

    QPointer<PagedListModel> m_source;
    int m_columns = 1;
    // The rows shown, kept apart from the source, whose count has moved on by the time
    // its signals arrive.
    int m_rows = 0;
};
