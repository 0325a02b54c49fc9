#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// The kinds of haptic feedback a phone's haptics engine plays.
enum class HapticPattern { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact };

// "LightImpact", "Success", ...
std::string HapticPatternName(HapticPattern pattern);
// The pattern of a name as HapticPatternName writes it; none for any other text.
std::optional<HapticPattern> HapticPatternFromName(std::string_view name);

// The device's haptics package: plays one pattern by kind. There is no fallback to a plain
// vibration or a gamepad rumble; a device without haptics gets an implementation that plays nothing.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Play(HapticPattern pattern) = 0;

    // The implementation installed last; when none is, a process-wide desktop one.
    static Haptics& Current();
    // Installs an implementation (not owned), or the default back with nullptr.
    static void Current(Haptics* haptics);
};

}  // namespace Engine
