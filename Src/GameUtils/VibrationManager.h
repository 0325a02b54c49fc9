#pragma once
#include <map>
#include <string>

#include "Engine/Sdk/Haptics.h"
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// Plays haptic patterns through the device's haptics package, as far as the settings asset's and
// the player's vibration switches allow. The same pattern and key vibrates at most once per delta
// seconds of game time.
class VibrationManager : public BaseManager {
    ENGINE_OBJECT(VibrationManager, BaseManager)

    void SoftImpact(float delta = 0.03f, const std::string& key = "");
    void LightImpact(float delta = 0.03f, const std::string& key = "");
    void MediumImpact(float delta = 0.03f, const std::string& key = "");
    void HeavyImpact(float delta = 0.03f, const std::string& key = "");
    void RigidImpact(float delta = 0.03f, const std::string& key = "");
    void Failure(float delta = 0.03f, const std::string& key = "");
    void Selection(float delta = 0.03f, const std::string& key = "");
    void Success(float delta = 0.03f, const std::string& key = "");
    void Warning(float delta = 0.03f, const std::string& key = "");
    // Heavy above 0.66, medium above 0.33, light otherwise.
    void SmartImpact(float impact, float delta = 0.03f, const std::string& key = "");

    // Any pattern by kind, with the same switches and throttling as the named operations.
    void Vibrate(Engine::HapticPattern pattern, float delta = 0.03f, const std::string& key = "");
    bool VibrationAllowed() const;

private:

    std::map<std::string, float> _vibrations;
};

}  // namespace Kappora::GameUtils
