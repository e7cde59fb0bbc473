/*
 * Reads the advanced search's option lists and the countries of featured posts from JSON, and
 * writes single entries back under the keys they were read from. SearchTaxonomies is only read,
 * each of its lists through Taxonomy::fromJson.
 */
#include "data/remote/model/videos/taxonomy.h"

using namespace JsonRules;

Taxonomy Taxonomy::fromJson(const Json &json)
{
    Taxonomy taxonomy;
    taxonomy.id = integer(json, "id");
    taxonomy.name = text(json, "name");
    return taxonomy;
}

OrderedJson Taxonomy::toJson() const { return OrderedJson{{"id", id}, {"name", name.toStdString()}}; }

SearchTaxonomies SearchTaxonomies::fromJson(const Json &json)
{
    // The initializers run in the order written, and the language requires that order to match the
    // struct's fields, so reorder both together.
    return SearchTaxonomies{
        .countries = listOf(json, "countries", &Taxonomy::fromJson),
        .languages = listOf(json, "languages", &Taxonomy::fromJson),
        .ageRates = listOf(json, "age_rates", &Taxonomy::fromJson),
        .networks = listOf(json, "networks", &Taxonomy::fromJson),
    };
}

Country Country::fromJson(const Json &json) { return Country{.name = text(json, "name"), .link = text(json, "link")}; }

OrderedJson Country::toJson() const { return OrderedJson{{"name", name.toStdString()}, {"link", link.toStdString()}}; }
