#pragma once
#include "data/local/model/download_task.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

// The tasks a page shows, as rows for QML. A new list updates the rows in place: a
// progress step changes the data of its row, a new task inserts one row and a deleted
// task removes one, so views keep their scroll position and delegates.
class DownloadTaskListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        UrlRole,
        TitleRole,
        PostIdRole,
        PosterUrlRole,
        QualityRole,
        SizeLabelRole,
        FilePathRole,
        StatusRole,
        ReceivedBytesRole,
        TotalBytesRole,
        SpeedRole,
        ProgressRole,
        ProgressPercentRole,
        // Whole seconds; -1 when not known.
        EtaSecondsRole,
        CreatedAtRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    explicit DownloadTaskListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void update(const QList<DownloadTask> &tasks, const QSet<QString> &selectedIds);
    const QList<DownloadTask> &tasks() const { return m_tasks; }

Q_SIGNALS:
    void countChanged();

private:
    QList<DownloadTask> m_tasks;
    QSet<QString> m_selected;
};
