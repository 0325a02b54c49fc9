/*
 * Holds references to the toggles that joined and switches surplus ones off through Toggle::Set,
 * so their graphics and listeners follow. Register settles a conflict when a toggle joins,
 * NotifyOn when one is turned on.
 */
#include "Engine/UI/ToggleGroup.h"

#include <algorithm>

#include "Engine/UI/Toggle.h"

namespace Engine {

ENGINE_REGISTER(ToggleGroup)

void ToggleGroup::Reflect(TypeBuilder<ToggleGroup>& t) { t.Field("allowSwitchOff", &ToggleGroup::_allowSwitchOff); }

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(_toggles.begin(), _toggles.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

void ToggleGroup::Register(Toggle& toggle) {
    std::erase_if(_toggles, [](const Ref<Toggle>& t) { return !t; });
    if (std::none_of(_toggles.begin(), _toggles.end(), [&](const Ref<Toggle>& t) { return t == &toggle; })) _toggles.emplace_back(&toggle);
    // A second toggle that joins switched on gives way to the one already on.
    if (toggle.isOn())
        for (const auto& other : _toggles)
            if (other && other.get() != &toggle && other->isOn()) {
                toggle.Set(false, true);
                // The listeners run by Set may have changed _toggles, so the loop must not go on.
                break;
            }
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(_toggles, [&](const Ref<Toggle>& t) { return !t || t.stale() == &toggle; });
}

void ToggleGroup::NotifyOn(Toggle& toggle) {
    // Walks a copy, because the listeners run by Set may enable, disable or regroup toggles and so
    // change _toggles during the loop.
    for (const auto& other : std::vector<Ref<Toggle>>(_toggles))
        if (other && other.get() != &toggle && other->isOn()) other->Set(false, true);
}

}  // namespace Engine
