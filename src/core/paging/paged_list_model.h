#pragma once
#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The rows of a paged list for a GridView or ListView. A later page is inserted below the
// rows already shown, so the view keeps its scroll position; only a new first page resets.
// Each row is one item (a gadget value), read in a delegate as `item` or `modelData`.
class PagedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("filled by its controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { ItemRole = Qt::UserRole + 1, ModelDataRole };

    explicit PagedListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    const QVariantList &items() const { return m_items; }
    // The item of a row, or none outside the rows.
    Q_INVOKABLE QVariant get(int row) const;

    // A new first page: every row is replaced (the one reset).
    void replace(QVariantList items);
    // A later page: its rows are inserted after the last one; nothing for an empty page.
    void append(const QVariantList &items);
    // Removes the rows the predicate holds for, each as its own removal, so the view keeps
    // the rows around it; the number removed.
    template<class Predicate> int removeIf(Predicate matches)
    {
        int removed = 0;
        for (int row = count() - 1; row >= 0; --row) {
            if (!matches(m_items.at(row)))
                continue;
            beginRemoveRows(QModelIndex(), row, row);
            m_items.removeAt(row);
            endRemoveRows();
            ++removed;
        }
        if (removed > 0)
            Q_EMIT countChanged();
        return removed;
    }

    // Puts `item` in place of the first row the predicate holds for (the view keeps its
    // delegate, which reads the new item); false when none does.
    template<class Predicate> bool replaceIf(Predicate matches, const QVariant &item)
    {
        for (int row = 0; row < count(); ++row) {
            if (!matches(m_items.at(row)))
                continue;
            m_items[row] = item;
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed);
            return true;
        }
        return false;
    }

    // Gadget values as rows.
    template<class T> static QVariantList rowsOf(const QList<T> &values)
    {
        QVariantList rows;
        rows.reserve(values.size());
        for (const T &value : values)
            rows.append(QVariant::fromValue(value));
        return rows;
    }

Q_SIGNALS:
    void countChanged();

private:
    QVariantList m_items;
};
