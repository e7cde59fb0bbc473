#pragma once
#include "utils/json/json_rules.h"

#include <QList>
#include <QObject>
#include <QString>

// One option of the advanced search's lists.
struct Taxonomy
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)

public:
    qint64 id = 0;
    QString name;

    static Taxonomy fromJson(const Json &json);
    OrderedJson toJson() const;
};

// The answer of the search taxonomies call.
struct SearchTaxonomies
{
    QList<Taxonomy> countries;
    QList<Taxonomy> languages;
    QList<Taxonomy> ageRates;
    QList<Taxonomy> networks;

    static SearchTaxonomies fromJson(const Json &json);
};

// A country a featured post carries.
struct Country
{
    QString name;
    QString link;

    static Country fromJson(const Json &json);
    OrderedJson toJson() const;
};
