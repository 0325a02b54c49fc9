#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

// Timed input read from a JSON file: an array of
//   {"t": seconds, "pointer": "down"|"move"|"up", "x": px, "y": px}   window pixels, origin top-left
//   {"t": seconds, "tap": "ObjectName"}                                the centre of that visible button
//   {"t": seconds, "pause": true|false}
//   {"t": seconds, "quit": true}
class Script {
public:
    struct Step {
        enum class Kind { PointerDown, PointerMove, PointerUp, Tap, Pause, Quit } kind;
        double time = 0;
        Vector2 position{0, 0};
        std::string target;
        bool flag = false;
    };

    // Reads a script; on a mistake returns nothing and names the file and the step in error.
    static std::optional<Script> FromFile(const std::string& file, std::string* error);
    static std::optional<Script> FromText(const std::string& name, const std::string& text, std::string* error);

    const std::vector<Step>& steps() const { return _steps; }
    // The steps due at this time (seconds since the start), each returned once.
    std::vector<Step> TakeDue(double time);
    bool finished() const { return _next >= _steps.size(); }

private:
    std::vector<Step> _steps;
    size_t _next = 0;
};

}  // namespace Engine
