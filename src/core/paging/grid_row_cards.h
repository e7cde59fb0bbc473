#pragma once
#include "core/paging/grid_rows_model.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The posts of one row of a poster grid as the plain values its cards show, for the row's
// cells. A reused row takes its new posts as changed values: no post becomes a script
// object on the way, which a long scroll would leave behind by the thousand.
class GridRowCards : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(GridRowsModel *grid READ grid WRITE setGrid NOTIFY gridChanged)
    Q_PROPERTY(int row READ row WRITE setRow NOTIFY rowChanged)

public:
    // Named after the card's fields they fill.
    enum Role {
        TitleRole = Qt::UserRole + 1,
        GenreTextRole,
        ImdbRateRole,
        ThumbnailRole,
        HasDubbedRole,
        SummaryRole,
        ReleaseYearRole,
    };

    explicit GridRowCards(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The post of a card, for the tap that opens it; none outside the row.
    Q_INVOKABLE QVariant post(int card) const;

    GridRowsModel *grid() const { return m_grid; }
    void setGrid(GridRowsModel *grid);
    int row() const { return m_row; }
    void setRow(int row);

Q_SIGNALS:
    void gridChanged();
    void rowChanged();

private:
    // Takes the row's posts again: cards come or go at the end, the others change values.
    void refresh();

    QPointer<GridRowsModel> m_grid;
    int m_row = -1;
    int m_count = 0;
};
