#pragma once
#include <string>

namespace DevBackend {

class BackendStore;

// The page at "/": the stored sessions (newest first), bar charts of sessions and wins per day and a
// chart of the frame rates, as plain HTML with inline SVG and no script. Every stored value is escaped.
std::string RenderDashboard(BackendStore& store);

}  // namespace DevBackend
