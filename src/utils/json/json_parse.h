#pragma once
#include "utils/json/json_rules.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace JsonRules {
// The deepest nesting of lists and objects taken from the service.
constexpr int kMaxDepth = 64;

enum class ParseFailure { None, Malformed, TooDeep, TooLarge };

// How much memory a parse may build. The count is an estimate taken as each value is made
// (never below what the values take), so short text that builds many small values, such as
// "[{},{},...]", is measured by what it costs rather than by its length.
struct ParseBudget
{
    std::size_t maxBuiltBytes = 0;
    std::size_t builtBytes = 0; // what the parse built (up to the point it stopped)
    bool exceeded() const { return builtBytes > maxBuiltBytes; }
};

// Parses service data (strict JSON, the whole text). Nesting deeper than kMaxDepth, or a
// budget used up, stops the parse at once, so nothing further is ever built; none for those
// and for malformed text.
std::optional<Json> parseBounded(std::string_view text, ParseFailure *failure = nullptr, ParseBudget *budget = nullptr);
} // namespace JsonRules
