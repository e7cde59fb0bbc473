#include "data/remote/model/videos/taxonomy.h"

using namespace JsonRules;

Taxonomy Taxonomy::fromJson(const Json &json)
{
    Taxonomy taxonomy;
    taxonomy.id = integer(json, "id");
    taxonomy.name = text(json, "name");
    return taxonomy;
}

Json Taxonomy::toJson() const { return Json{{"id", id}, {"name", name.toStdString()}}; }

SearchTaxonomies SearchTaxonomies::fromJson(const Json &json)
{
    return SearchTaxonomies{
        .countries = listOf(json, "countries", &Taxonomy::fromJson),
        .languages = listOf(json, "languages", &Taxonomy::fromJson),
        .ageRates = listOf(json, "age_rates", &Taxonomy::fromJson),
        .networks = listOf(json, "networks", &Taxonomy::fromJson),
    };
}

Country Country::fromJson(const Json &json)
{
    return Country{.name = text(json, "name"), .link = text(json, "link")};
}

Json Country::toJson() const { return Json{{"name", name.toStdString()}, {"link", link.toStdString()}}; }
