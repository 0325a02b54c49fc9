/*
 * Runs the nlohmann parser with a callback that records the first broken rule, then turns that
 * record or a syntax exception into an empty result and a message.
 */
#include "Tools/devbackend/StrictJson.h"

#include <set>
#include <vector>

namespace DevBackend {

std::optional<nlohmann::json> ParseStrict(std::string_view text, std::string* error, int maxDepth) {
    using Event = nlohmann::json::parse_event_t;
    std::vector<std::set<std::string>> seen;  // the keys met so far in each open object
    std::string fault;
    auto watch = [&](int depth, Event event, nlohmann::json& parsed) {
        // Returning false discards a value but does not stop the parser, so later events must not
        // overwrite the first fault.
        if (!fault.empty()) return false;
        switch (event) {
            case Event::object_start:
                seen.emplace_back();
                [[fallthrough]];
            case Event::array_start:
                // The outermost container has depth 0: with maxDepth 2, [[1]] passes, while the
                // third bracket of [[[1]]] comes with depth 2 and is refused.
                if (depth >= maxDepth) fault = "nesting deeper than " + std::to_string(maxDepth) + " levels";
                break;
            case Event::object_end:
                if (!seen.empty()) seen.pop_back();
                break;
            case Event::key:
                if (!seen.empty() && !seen.back().insert(parsed.get<std::string>()).second)
                    fault = "the key \"" + parsed.get<std::string>() + "\" appears twice in one object";
                break;
            default:
                break;
        }
        return fault.empty();
    };
    try {
        nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), watch);
        // A discarded value raises no exception, so the fault has to be checked here.
        if (!fault.empty()) {
            if (error) *error = fault;
            return std::nullopt;
        }
        return value;
    } catch (const nlohmann::json::exception& e) {
        // Bad syntax after a recorded fault still throws; the earlier fault is reported.
        if (error) *error = fault.empty() ? std::string("not valid JSON: ") + e.what() : fault;
        return std::nullopt;
    }
}

}  // namespace DevBackend
