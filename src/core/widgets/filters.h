#pragma once
#include "data/local/post_type.h"
#include "data/remote/model/videos/genre.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

// The keys, values and labels of the archive filter bar.
namespace FilterTables {

struct SortRow
{
    QString key;
    QString label;
};

struct ScoreRow
{
    int value = 0;
    QString label;
};

struct TypeChipRow
{
    QString label;
    std::optional<PostType> type; // none: every type
};

QString genreTitle();
QString sortTitle();
QString scoreTitle();
QString allGenresLabel();

// The service's sort keys, in menu order (the "no order" entry not included).
QList<SortRow> sortRows();
// The minimum scores, in menu order.
QList<ScoreRow> scoreRows();
// The five chips of the type row, in order.
QList<TypeChipRow> typeChips();

// The value label of each field: the known value's label, else the field's title.
QString genreLabel(qint64 genreId, const QList<Genre> &genres);
QString sortLabel(const QString &orderBy);
QString scoreLabel(int imdb);

} // namespace FilterTables

// The tables for the filter bar in QML. A type is an int there: -1 for every type, else the
// PostType value. Menu entries are maps {label, value}.
class FilterLabels : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString genreTitle READ genreTitle CONSTANT)
    Q_PROPERTY(QString sortTitle READ sortTitle CONSTANT)
    Q_PROPERTY(QString scoreTitle READ scoreTitle CONSTANT)

public:
    static FilterLabels *create(QQmlEngine *, QJSEngine *);

    QString genreTitle() const { return FilterTables::genreTitle(); }
    QString sortTitle() const { return FilterTables::sortTitle(); }
    QString scoreTitle() const { return FilterTables::scoreTitle(); }

    // [{label, type}] for the chips.
    Q_INVOKABLE QVariantList typeChips() const;
    // "all genres" (0), then the genres in order; genres is TempDb.genres (a list of Genre),
    // passed in so that bindings follow it.
    Q_INVOKABLE QVariantList genreEntries(const QVariantList &genres) const;
    // "no order" (""), then the sort keys.
    Q_INVOKABLE QVariantList sortEntries() const;
    Q_INVOKABLE QVariantList scoreEntries() const;

    Q_INVOKABLE QString genreLabel(qint64 genreId, const QVariantList &genres) const;
    Q_INVOKABLE QString sortLabel(const QString &orderBy) const;
    Q_INVOKABLE QString scoreLabel(int imdb) const;

private:
    explicit FilterLabels(QObject *parent = nullptr) : QObject(parent) { }
};
