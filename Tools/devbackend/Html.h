#pragma once
#include <string>
#include <string_view>

namespace DevBackend {

// Text made safe for HTML element content and quoted attribute values: & < > " ' are written as
// character references.
std::string EscapeHtml(std::string_view text);

}  // namespace DevBackend
