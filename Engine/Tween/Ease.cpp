/*
 * Maps an ease to a curve of the tweeny library and to its spelled name. One name table serves
 * Parse, Name and the authored fields, while Evaluate picks the curve with a switch. Adding an
 * ease therefore takes an enumerator, a table entry and a case.
 */
#include "Engine/Tween/Ease.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include <tweeny/tweeny.h>

#include "Engine/Core/Type.h"

namespace Engine::Easing {
namespace {

// The size is written out and must grow with the list: too small does not compile, too large pads
// the table with nameless Linear entries.
constexpr std::array<std::pair<std::string_view, Ease>, 29> Names{{
    {"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},       {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
    {"InOutQuint", Ease::InOutQuint}, {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},   {"InExpo", Ease::InExpo},         {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},   {"InCirc", Ease::InCirc},         {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},   {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},   {"InElastic", Ease::InElastic},   {"OutElastic", Ease::OutElastic},
    {"InOutElastic", Ease::InOutElastic}, {"OutBounce", Ease::OutBounce},
}};

// Authored fields of type Ease read and write these names.
const bool NamesRegistered = [] {
    // This runs during static initialization, whose order across source files is not fixed, so
    // other static initializers cannot count on the names being present. The empty check keeps
    // names from being added twice.
    auto& entries = EnumNames<Ease>::Entries();
    if (entries.empty())
        for (const auto& [name, ease] : Names) entries.emplace_back(std::string(name), ease);
    return true;
}();

// Each tweeny easing is a type of its own, hence the template. Running it from 0 to 1 makes the
// result the eased fraction itself, which a caller can scale to its own range.
template <class E>
float Run(const E& easing, float t) {
    return easing.run(t, 0.0f, 1.0f);
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Clamping comes first because the polynomials keep growing outside the range: InQuad at 1.2
    // would give 1.44 instead of 1. Inside it, t = 0.5 gives 0.25 for InQuad and 0.75 for OutQuad.
    t = std::clamp(t, 0.0f, 1.0f);
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return Run(E::quadraticIn, t);
        case Ease::OutQuad: return Run(E::quadraticOut, t);
        case Ease::InOutQuad: return Run(E::quadraticInOut, t);
        case Ease::InCubic: return Run(E::cubicIn, t);
        case Ease::OutCubic: return Run(E::cubicOut, t);
        case Ease::InOutCubic: return Run(E::cubicInOut, t);
        case Ease::InQuart: return Run(E::quarticIn, t);
        case Ease::OutQuart: return Run(E::quarticOut, t);
        case Ease::InOutQuart: return Run(E::quarticInOut, t);
        case Ease::InQuint: return Run(E::quinticIn, t);
        case Ease::OutQuint: return Run(E::quinticOut, t);
        case Ease::InOutQuint: return Run(E::quinticInOut, t);
        case Ease::InSine: return Run(E::sinusoidalIn, t);
        case Ease::OutSine: return Run(E::sinusoidalOut, t);
        case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
        // The exponential eases never quite reach their ends; pin them so that tweens land exactly.
        case Ease::InExpo: return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : Run(E::exponentialIn, t);
        case Ease::OutExpo: return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : Run(E::exponentialOut, t);
        case Ease::InOutExpo: return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : Run(E::exponentialInOut, t);
        case Ease::InCirc: return Run(E::circularIn, t);
        case Ease::OutCirc: return Run(E::circularOut, t);
        case Ease::InOutCirc: return Run(E::circularInOut, t);
        case Ease::InBack: return Run(E::backIn, t);
        case Ease::OutBack: return Run(E::backOut, t);
        case Ease::InOutBack: return Run(E::backInOut, t);
        case Ease::InElastic: return Run(E::elasticIn, t);
        case Ease::OutElastic: return Run(E::elasticOut, t);
        case Ease::InOutElastic: return Run(E::elasticInOut, t);
        case Ease::OutBounce: return Run(E::bounceOut, t);
    }
    // The switch covers the whole enumeration, so this is reached just for a number cast to Ease
    // that matches no enumerator; progress is then linear.
    return t;
}

// The comparison is case-sensitive: "outback" finds nothing. Callers must handle the empty result,
// as there is no fallback to the default ease.
std::optional<Ease> Parse(std::string_view name) {
    for (const auto& [entry, ease] : Names)
        if (entry == name) return ease;
    return std::nullopt;
}

// The returned view points at a string literal and stays valid for the whole run. An unlisted
// value is named "Linear", in line with how Evaluate treats it.
std::string_view Name(Ease ease) {
    for (const auto& [entry, value] : Names)
        if (value == ease) return entry;
    return "Linear";
}

}  // namespace Engine::Easing
