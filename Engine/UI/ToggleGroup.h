#pragma once
#include <vector>

#include "Engine/Scene/Behaviour.h"

namespace Engine {

class Toggle;

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup : public Behaviour {
    ENGINE_OBJECT(ToggleGroup, Behaviour)

    bool allowSwitchOff() const { return _allowSwitchOff; }
    void allowSwitchOff(bool value) { _allowSwitchOff = value; }
    const std::vector<Ref<Toggle>>& toggles() const { return _toggles; }
    bool AnyTogglesOn() const;

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // A toggle of the group was turned on: the others go off.
    void NotifyOn(Toggle& toggle);

private:
    bool _allowSwitchOff = false;
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace Engine
