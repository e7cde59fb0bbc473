#pragma once
#include "data/local/post_type.h"

#include <QString>
#include <optional>

// Loads the first page again, dropping what is held.
struct TaxonomyPostsLoadEvent
{ };
// Loads the next page.
struct TaxonomyPostsLoadMoreEvent
{ };
// The user changed a filter; all four current values travel together.
struct TaxonomyPostsFiltersChangedEvent
{
    std::optional<PostType> type; // none: all types
    qint64 genreId = 0; // 0: all genres
    QString orderBy;
    qint64 imdb = 0; // minimum IMDb score, 0: any
};
