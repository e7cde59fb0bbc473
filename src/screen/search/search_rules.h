#pragma once
#include "screen/search/search_filters.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The search page's tables and pure steps for QML. Entries are maps {label, value}; the
// TempDb lists are passed in so that bindings follow them.
class SearchRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString allLabel READ allLabel CONSTANT)
    Q_PROPERTY(QString allScoresLabel READ allScoresLabel CONSTANT)

public:
    static SearchRules *create(QQmlEngine *, QJSEngine *);

    QString allLabel() const;
    QString allScoresLabel() const;

    Q_INVOKABLE QVariantList sortEntries() const;
    Q_INVOKABLE QString sortLabel(const QString &key) const;
    Q_INVOKABLE QVariantList typeEntries() const;
    Q_INVOKABLE QVariantList imdbEntries() const;
    Q_INVOKABLE QVariantList genreEntries(const QVariantList &genres) const;
    Q_INVOKABLE QVariantList taxonomyEntries(const QVariantList &entries) const;
    Q_INVOKABLE QVariantList ageRateEntries(const QVariantList &ageRates) const;
    // From the current local year down to 1950.
    Q_INVOKABLE QVariantList yearEntries() const;
    // The label of value among entries, else the fallback.
    Q_INVOKABLE QString labelOf(const QVariantList &entries, const QVariant &value, const QString &fallback) const;

    Q_INVOKABLE SearchFilters defaultFilters() const { return {}; }
    Q_INVOKABLE bool sameFilters(const SearchFilters &a, const SearchFilters &b) const { return a == b; }
    Q_INVOKABLE SearchFilters withOrder(const SearchFilters &filters, const QString &orderBy) const;
    // [{key, label}] of the filters' chips (TempDb's genres, countries and languages name them).
    Q_INVOKABLE QVariantList chips(const SearchFilters &filters, const QVariantList &genres,
                                   const QVariantList &countries, const QVariantList &languages) const;
    // {filters, reset} for a removed chip.
    Q_INVOKABLE QVariantMap removeChip(const SearchFilters &pageFilters, int key, const QString &fieldText) const;

    // The panel's start values as a map (typeKey, genreId, imdb, orderBy, country, language,
    // ageRateId, isDubbed, yearFrom, yearTo, actor, director), and the filters it submits.
    Q_INVOKABLE QVariantMap panelValues(const SearchFilters &filters) const;
    Q_INVOKABLE SearchFilters panelFilters(const QVariantMap &values) const;

private:
    explicit SearchRules(QObject *parent = nullptr) : QObject(parent) { }
};
