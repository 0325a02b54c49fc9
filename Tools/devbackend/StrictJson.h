#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace DevBackend {

// Parses JSON text, refusing what a plain parse lets through: an object that repeats a key (a plain
// parse silently keeps the last one) and nesting deeper than maxDepth. On failure error says why.
std::optional<nlohmann::json> ParseStrict(std::string_view text, std::string* error, int maxDepth = 16);

}  // namespace DevBackend
