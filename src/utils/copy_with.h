#pragma once
#include <optional>
#include <utility>

// copyWith helpers: a field keeps its value unless a new one is given, and a field that
// may be empty is emptied only by its clear flag (which wins over a value).
namespace CopyWith {
template<class T> void keepOr(T &field, std::optional<T> &&value)
{
    if (value)
        field = std::move(*value);
}
template<class T> void keepOrClear(std::optional<T> &field, std::optional<T> &&value, bool clear)
{
    if (clear)
        field.reset();
    else if (value)
        field = std::move(value);
}
} // namespace CopyWith
