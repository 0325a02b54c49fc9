/*
 * Turns JSON text into a list of steps ordered by time, then hands them out as the caller's clock
 * advances. FromFile reads the whole file and leaves the parsing to FromText, which refuses the
 * entire script at the first mistake. TakeDue walks the sorted list with _next, which only moves
 * forward, so a step is not returned twice.
 */
#include "Engine/App/Script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Engine/Core/JsonText.h"

namespace Engine {

std::optional<Script> Script::FromFile(const std::string& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return FromText(file, text.str(), error);
}

std::optional<Script> Script::FromText(const std::string& name, const std::string& text, std::string* error) {
    // Returns the empty result itself, so a check can report and leave in one statement; a null
    // error pointer just drops the message.
    const auto fail = [&](const std::string& message) -> std::optional<Script> {
        if (error) *error = name + ": " + message;
        return std::nullopt;
    };
    nlohmann::json j;
    std::string parseError;
    if (!ParseJsonText(text, j, &parseError)) return fail(parseError);
    if (!j.is_array()) return fail("a script is a JSON array of steps");
    Script script;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& s = j[i];
        const std::string where = "step " + std::to_string(i) + ": ";
        if (!s.is_object() || !s.contains("t") || !s["t"].is_number() || s["t"].get<double>() < 0)
            return fail(where + "needs \"t\", a time in seconds from 0");
        Step step{};
        step.time = s["t"].get<double>();
        // Counting the action keys refuses a step holding both "tap" and "quit", for example, so
        // the branches below can choose by the presence of one key. The same loop accepts "x" and
        // "y" only beside "pointer".
        int actions = 0;
        for (auto it = s.begin(); it != s.end(); ++it) {
            const std::string& key = it.key();
            if (key == "pointer" || key == "tap" || key == "pause" || key == "quit") ++actions;
            else if (key != "t" && !((key == "x" || key == "y") && s.contains("pointer")))
                return fail(where + "unknown key \"" + key + "\"");
        }
        if (actions != 1) return fail(where + "needs exactly one of \"pointer\", \"tap\", \"pause\" or \"quit\"");
        if (s.contains("pointer")) {
            const auto& p = s["pointer"];
            if (!p.is_string()) return fail(where + "\"pointer\" is \"down\", \"move\" or \"up\"");
            const std::string kind = p.get<std::string>();
            if (kind == "down") step.kind = Step::Kind::PointerDown;
            else if (kind == "move") step.kind = Step::Kind::PointerMove;
            else if (kind == "up") step.kind = Step::Kind::PointerUp;
            else return fail(where + "\"pointer\" is \"down\", \"move\" or \"up\", not \"" + kind + "\"");
            // The limit of a million either way applies before the values are narrowed to float
            // below.
            const auto coordinate = [&](const char* name) {
                return s.contains(name) && s[name].is_number() && std::abs(s[name].get<double>()) <= 1e6;
            };
            if (!coordinate("x") || !coordinate("y"))
                return fail(where + "a pointer step needs numbers \"x\" and \"y\" (window pixels)");
            step.position = {s["x"].get<float>(), s["y"].get<float>()};
        } else if (s.contains("tap")) {
            if (!s["tap"].is_string() || s["tap"].get<std::string>().empty()) return fail(where + "\"tap\" names an object");
            step.kind = Step::Kind::Tap;
            step.target = s["tap"].get<std::string>();
        } else if (s.contains("pause")) {
            if (!s["pause"].is_boolean()) return fail(where + "\"pause\" is true or false");
            step.kind = Step::Kind::Pause;
            step.flag = s["pause"].get<bool>();
        } else {
            // Compared as a JSON value, so false, 1 and "true" are all refused.
            if (s["quit"] != true) return fail(where + "\"quit\" is true");
            step.kind = Step::Kind::Quit;
        }
        script._steps.push_back(step);
    }
    // Steps may be written in any order in the file. The stable sort keeps file order for equal
    // times, so a "down" and an "up" both at 1.0 stay in that sequence.
    std::stable_sort(script._steps.begin(), script._steps.end(), [](const Step& a, const Step& b) { return a.time < b.time; });
    return script;
}

// The small tolerance absorbs rounding in a summed clock: ten additions of 0.1 give
// 0.9999999999999999, which still releases a step set at 1. A long frame can release several steps
// at once, in order.
std::vector<Script::Step> Script::TakeDue(double time) {
    std::vector<Step> due;
    while (_next < _steps.size() && _steps[_next].time <= time + 1e-9) due.push_back(_steps[_next++]);
    return due;
}

}  // namespace Engine
