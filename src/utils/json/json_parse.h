#pragma once
#include "utils/json/json_rules.h"

#include <optional>
#include <string_view>

namespace JsonRules {
// The deepest nesting of lists and objects taken from the service.
constexpr int kMaxDepth = 64;

enum class ParseFailure { None, Malformed, TooDeep };

// Parses service data (strict JSON, the whole text). Nesting deeper than kMaxDepth stops the
// parse at once, so no deeper value is ever built; none for that and for malformed text.
std::optional<Json> parseBounded(std::string_view text, ParseFailure *failure = nullptr);
} // namespace JsonRules
