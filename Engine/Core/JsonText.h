#pragma once
// The one way outside JSON text (files, records, scripts) becomes a Json value.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

// Deepest nesting of arrays and objects accepted, far above any authored file and far below
// what would exhaust the stack of a reader that walks the value.
inline constexpr int MaxJsonDepth = 512;

// Parses text into out. On a failure returns false, leaves out as it was, and sets error to
// "not valid JSON at line L, column C: reason": syntax errors, numbers out of range (1e400),
// NUL bytes, nesting deeper than MaxJsonDepth. Never throws.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string* error);
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string* error);

}  // namespace Engine
