/*
 * Turns text into an Options value in one left-to-right pass that checks each value as it is met
 * and gives up at the first mistake. A query string takes a detour: ArgumentsFromQuery only
 * rewrites it as "--name" or "--name=value" strings, and ParseCommandLine then judges whether
 * those names and values are acceptable. Both report failure as an empty optional and write the
 * message only when the error pointer is not null.
 */
#include "Engine/App/CommandLine.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "Engine/Core/Portability.h"

namespace Engine {
namespace {

// The same bound is spelled out as 0.0001 in the --fixed-dt message and in UsageText, so the three
// have to change together.
constexpr double MinFixedDeltaTime = 1e-4;

// Overload resolution prefers this non-template for a double, so only the integer callers reach
// the from_chars version below.
bool ParseNumber(const std::string& text, double& out) { return ParseDouble(text, out); }

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    // from_chars skips no leading whitespace and takes no plus sign, and the ptr == end test
    // refuses trailing text: "12" passes, while "", " 12", "+12" and "12a" fail. A number too
    // large for T fails through ec, and an unsigned T refuses "-1".
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first 'x', so "540x1170" gives 540 and 1170, while "540x1170x2" fails because
// "1170x2" is not a whole number. The outputs may already be written when it returns false.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) && width >= 16 &&
           height >= 16 && width <= 16384 && height <= 16384;
}

}  // namespace

bool IsBackendBase(const std::string& url) {
    std::string rest;
    if (url.rfind("http://", 0) == 0) rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0) rest = url.substr(8);
    else return false;
    if (rest.empty() || rest[0] == '/' || rest[0] == ':') return false;
    for (unsigned char c : url)
        if (c <= ' ' || c >= 0x7f) return false;
    return true;
}

// A repeated option overwrites the earlier one, so "--seed 1 --seed 2" leaves 2. --help does not
// end the pass, so a mistake after it still makes the whole parse fail.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& arguments, std::string* error) {
    Options options;
    const auto fail = [&](const std::string& message) -> std::optional<Options> {
        if (error) *error = message;
        return std::nullopt;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Options with a value take it from the next argument or after '='.
        std::string name = arg, value;
        bool hasInlineValue = false;
        // Only the first '=' splits, so a value may itself contain one: "--script=a=b" gives the
        // value "a=b".
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasInlineValue = true;
        }
        // Call it at most once per argument: without an inline value it advances i, so the loop
        // does not read the value as an option. "--script=" counts as having a value, which is why
        // the branches also test for an empty one.
        const auto takeValue = [&]() -> bool {
            if (hasInlineValue) return true;
            if (i + 1 >= arguments.size()) return false;
            value = arguments[++i];
            return true;
        };
        const auto needs = [&](const char* what) { return fail(name + " needs " + what); };

        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--print-prefs") {
            options.printPrefs = true;
        } else if (name == "--ads-debugger") {
            options.adsDebugger = true;
        } else if (name == "--no-static-layer") {
            options.noStaticLayer = true;
        } else if (name == "--data-dir") {
            if (!takeValue() || value.empty()) return needs("a directory");
            options.dataDirectory = value;
        } else if (name == "--size") {
            // takeValue has to run before ParseSize because it fills value. Writing straight into
            // options is harmless on failure, since fail returns no Options at all.
            if (!takeValue() || !ParseSize(value, options.width, options.height))
                return needs("a size WIDTHxHEIGHT, each from 16 to 16384 (for example 540x1170)");
        } else if (name == "--seed") {
            // Parsed into a local so that the optional is set only on success; 0 is a valid seed,
            // distinct from none given.
            uint64_t seed = 0;
            if (!takeValue() || !ParseNumber(value, seed)) return needs("a whole number");
            options.seed = seed;
        } else if (name == "--fixed-dt") {
            // A NaN would pass both range comparisons, so isfinite has to be tested as well.
            double dt = 0;
            // Below a tenth of a millisecond a frame advances nothing the game can see.
            if (!takeValue() || !ParseNumber(value, dt) || !std::isfinite(dt) || dt < MinFixedDeltaTime || dt > 1)
                return needs("a number of seconds from 0.0001 to 1");
            options.fixedDeltaTime = dt;
            // Tells an explicit 1/60 from the default: with a window, only a given step replaces
            // the measured frame time.
            options.fixedDeltaTimeGiven = true;
        } else if (name == "--frames") {
            uint64_t frames = 0;
            // The run compares its count with this limit only after a frame is counted, so 0 could
            // not mean "no frames".
            if (!takeValue() || !ParseNumber(value, frames) || frames == 0) return needs("a whole number above 0");
            options.frames = frames;
        } else if (name == "--script") {
            if (!takeValue() || value.empty()) return needs("a file");
            options.scriptFile = value;
        } else if (name == "--autoplay") {
            int levels = 0;
            if (!takeValue() || !ParseNumber(value, levels) || levels <= 0) return needs("a number of levels above 0");
            options.autoplayLevels = levels;
        } else if (name == "--screenshot") {
            if (!takeValue() || value.empty()) return needs("a file");
            options.screenshotFile = value;
        } else if (name == "--dump-state") {
            if (!takeValue() || value.empty()) return needs("a file");
            options.dumpStateFile = value;
        } else if (name == "--backend") {
            if (!takeValue() || !IsBackendBase(value))
                return needs("a base URL http://HOST[:PORT]/PATH or https://... (for example http://127.0.0.1:8787/v)");
            options.backend = value;
        } else if (name == "--advertising-id") {
            if (!takeValue() || value.empty()) return needs("an identifier");
            options.advertisingId = value;
        } else if (name == "--import-settings") {
            if (!takeValue() || value.empty()) return needs("the settings asset file (Src/Resources/KPConfigData.asset.json)");
            options.importSettings = value;
        } else {
            return fail(arg.empty() ? std::string("an empty argument (\"\") is not an option") : "unknown argument " + arg);
        }
        // A new switch must be added to this list too, or "--name=x" would be accepted and its
        // value silently dropped.
        if (hasInlineValue && (name == "--help" || name == "-h" || name == "--headless" || name == "--print-prefs" ||
                               name == "--ads-debugger" || name == "--no-static-layer"))
            return fail(name + " takes no value");
    }
    return options;
}

std::optional<std::vector<std::string>> ArgumentsFromQuery(const std::string& query, std::string* error) {
    const auto fail = [&](const std::string& message) -> std::optional<std::vector<std::string>> {
        if (error) *error = message;
        return std::nullopt;
    };
    // Percent-decoding as a form does it: "+" is a space, "%HH" a byte.
    const auto decode = [&](const std::string& text, std::string& out) {
        out.clear();
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                out += ' ';
            } else if (text[i] == '%') {
                const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
                // Both digits must lie inside the text: "%41" passes and becomes 'A' (65), "%4"
                // fails. Checking them first also matters because stoi throws on non-digits and
                // would accept a sign or a space.
                if (i + 2 >= text.size() || !hex(text[i + 1]) || !hex(text[i + 2])) return false;
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                // Skips the two digits; the loop's own increment steps past the '%'.
                i += 2;
            } else {
                out += text[i];
            }
        }
        return true;
    };
    std::vector<std::string> arguments;
    size_t start = query.empty() || query[0] != '?' ? 0 : 1;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string part = query.substr(start, end - start);
        // After the last part this is query.size() + 1, which ends the loop.
        start = end + 1;
        // Tolerates doubled or trailing '&'.
        if (part.empty()) continue;
        // Splitting comes before decoding so that escaped separators stay data: "script=a%26b"
        // yields the value "a&b".
        const size_t eq = part.find('=');
        std::string name, value;
        // Without an '=', eq is npos and substr takes the whole part as the name.
        if (!decode(part.substr(0, eq), name)) return fail("the address's query has a bad %-escape in \"" + part + "\"");
        if (eq != std::string::npos && !decode(part.substr(eq + 1), value))
            return fail("the address's query has a bad %-escape in \"" + part + "\"");
        // The dashes are added below, so "--seed=7" in a query is refused. Testing the decoded
        // name catches "%2Dseed" as well.
        if (name.empty() || name[0] == '-') return fail("the address's query has no option name in \"" + part + "\"");
        // "headless" and "headless=" are the bare switch; everything else carries its value.
        arguments.push_back(eq == std::string::npos || value.empty() ? "--" + name : "--" + name + "=" + value);
    }
    return arguments;
}

// The defaults are literal text: 468x1012 repeats DefaultWidth and DefaultHeight in Program.cpp,
// and 1/60 repeats Options::fixedDeltaTime, so a change there needs one here. The text ends with a
// newline, and callers print it without adding another.
std::string UsageText(const std::string& program) {
    return "usage: " + program +
           " [--data-dir DIR] [--size WxH] [--seed N] [--headless] [--fixed-dt S] [--frames N]\n"
           "       [--script FILE] [--autoplay LEVELS] [--screenshot FILE] [--dump-state FILE] [--print-prefs]\n"
           "       [--backend URL] [--advertising-id ID] [--import-settings FILE] [--ads-debugger] [--no-static-layer]\n"
           "  --data-dir DIR      where the saved game lives (default $XDG_DATA_HOME/potionshop)\n"
           "  --size WxH          window or virtual screen size in pixels (default 468x1012)\n"
           "  --seed N            seed of the random generator, for repeatable runs\n"
           "  --headless          no window, no rendering, no sound; frames as fast as possible\n"
           "  --fixed-dt S        seconds per frame, 0.0001 to 1 (default 1/60 in a headless run)\n"
           "  --frames N          quit normally after N frames\n"
           "  --script FILE       play timed input from a JSON file\n"
           "  --autoplay LEVELS   let the built-in player play that many levels, then quit\n"
           "  --screenshot FILE   write the last rendered frame as PNG\n"
           "  --dump-state FILE   write a JSON snapshot of the game after the last frame\n"
           "  --print-prefs       print every stored entry as one JSON object and exit\n"
           "  --backend URL       send backend requests to this base instead of the settings' (http://127.0.0.1:8787/v)\n"
           "  --advertising-id ID the advertising identifier the device reports (a desktop has none)\n"
           "  --import-settings FILE  fetch the game's settings from the production backend into FILE, then exit\n"
           "  --ads-debugger      open the advertisement network's mediation debugger over the game\n"
           "  --no-static-layer   draw every surface every frame, without the cached picture of the still ones\n";
}

}  // namespace Engine
