#pragma once
#include "screen/search/search_filters.h"

#include <QString>
#include <optional>

// Back to nothing searched. With filters, they become the controller's filters too (a chip
// removal that leaves nothing to search); without, the filters stay.
struct SearchResetEvent
{
    std::optional<SearchFilters> filters;
};
// The search field's text as typed; the controller trims it.
struct SearchQueryEvent
{
    QString query;
};
// The advanced filters applied, with the field's text (of any length).
struct SearchFiltersSubmitEvent
{
    QString query;
    SearchFilters filters;
};
struct SearchOrderChangedEvent
{
    QString orderBy;
};
struct SearchLoadMoreEvent
{ };
