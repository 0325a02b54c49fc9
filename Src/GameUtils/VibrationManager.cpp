/*
 * Plays haptic patterns when the settings asset and the player's switch permit it, and limits how
 * often each one repeats. The named methods merely choose a pattern, and SmartImpact chooses among
 * three of them by strength; all end in Vibrate, which keeps the next allowed time per pattern and
 * key in _vibrations.
 */
#include "GameUtils/VibrationManager.h"

#include "Engine/Time/Clock.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(VibrationManager)
void VibrationManager::Reflect(Engine::TypeBuilder<VibrationManager>&) {}

using Engine::HapticPattern;

void VibrationManager::SoftImpact(float delta, const std::string& key) { Vibrate(HapticPattern::SoftImpact, delta, key); }
void VibrationManager::LightImpact(float delta, const std::string& key) { Vibrate(HapticPattern::LightImpact, delta, key); }
void VibrationManager::MediumImpact(float delta, const std::string& key) { Vibrate(HapticPattern::MediumImpact, delta, key); }
void VibrationManager::HeavyImpact(float delta, const std::string& key) { Vibrate(HapticPattern::HeavyImpact, delta, key); }
void VibrationManager::RigidImpact(float delta, const std::string& key) { Vibrate(HapticPattern::RigidImpact, delta, key); }
void VibrationManager::Failure(float delta, const std::string& key) { Vibrate(HapticPattern::Failure, delta, key); }
void VibrationManager::Selection(float delta, const std::string& key) { Vibrate(HapticPattern::Selection, delta, key); }
void VibrationManager::Success(float delta, const std::string& key) { Vibrate(HapticPattern::Success, delta, key); }
void VibrationManager::Warning(float delta, const std::string& key) { Vibrate(HapticPattern::Warning, delta, key); }

void VibrationManager::SmartImpact(float impact, float delta, const std::string& key) {
    // Both limits are exclusive: 0.7 plays heavy, 0.66f itself medium, and 0.33f or anything lower
    // light.
    if (impact > 0.66f) HeavyImpact(delta, key);
    else if (impact > 0.33f) MediumImpact(delta, key);
    else LightImpact(delta, key);
}

bool VibrationManager::VibrationAllowed() const {
    if (!KPMANAGER || !KPMANAGER->kpConfig || !KPMANAGER->kpConfig->Vibration) return false;
    // With no data manager the player's switch counts as on.
    return !KPMANAGER->dataManager() || KPMANAGER->dataManager()->GetVibration();
}

void VibrationManager::Vibrate(HapticPattern pattern, float delta, const std::string& key) {
    if (!VibrationAllowed()) return;
    // The pattern name is part of the throttle key, so different patterns sharing a key do not
    // block each other.
    const std::string throttleKey = Engine::HapticPatternName(pattern) + "-" + key;
    const float now = Engine::Time::time();
    auto found = _vibrations.find(throttleKey);
    // A blocked call leaves the stored time alone. With delta 0.1, a play at 5.0 blocks the same
    // pattern and key until about 5.1.
    if (found != _vibrations.end() && now < found->second) return;
    _vibrations[throttleKey] = now + delta;
    Engine::Haptics::Current().Play(pattern);
}

}  // namespace Kappora::GameUtils
