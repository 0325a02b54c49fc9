/*
 * Turns haptic patterns into names and back, and hands out the Haptics that plays them: the
 * installed one, or a DesktopHaptics built on first need.
 */
#include "Engine/Sdk/Haptics.h"

#include "Engine/Sdk/DesktopHaptics.h"

namespace Engine {
namespace {
Haptics* installed = nullptr;
}

std::string HapticPatternName(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Selection: return "Selection";
        case HapticPattern::Success: return "Success";
        case HapticPattern::Warning: return "Warning";
        case HapticPattern::Failure: return "Failure";
        case HapticPattern::LightImpact: return "LightImpact";
        case HapticPattern::MediumImpact: return "MediumImpact";
        case HapticPattern::HeavyImpact: return "HeavyImpact";
        case HapticPattern::RigidImpact: return "RigidImpact";
        case HapticPattern::SoftImpact: return "SoftImpact";
    }
    // Reached by a value cast from a number outside the enum; HapticPatternFromName does not read
    // this text back.
    return "Unknown";
}

std::optional<HapticPattern> HapticPatternFromName(std::string_view name) {
    // SoftImpact must stay the last enumerator, or the patterns after it would not be found by
    // name.
    for (int i = 0; i <= static_cast<int>(HapticPattern::SoftImpact); ++i) {
        const auto pattern = static_cast<HapticPattern>(i);
        if (HapticPatternName(pattern) == name) return pattern;
    }
    return std::nullopt;
}

Haptics& Haptics::Current() {
    if (installed) return *installed;
    static DesktopHaptics desktop;
    return desktop;
}

void Haptics::Current(Haptics* haptics) { installed = haptics; }

}  // namespace Engine
