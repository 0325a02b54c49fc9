/*
 * Keeps an on/off state and its side effects in step: clicks, both setters and the group go
 * through Set, which stores the value, informs the group, updates the graphic and, if asked, runs
 * the listeners last. The toggle joins its group on enabling and leaves it on disabling.
 */
#include "Engine/UI/Toggle.h"

#include "Engine/UI/ToggleGroup.h"

namespace Engine {

ENGINE_REGISTER(Toggle)

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Field("isOn", &Toggle::_isOn).Field("graphic", &Toggle::_graphic).Field("group", &Toggle::_group).Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::OnCreate() {
    Selectable::OnCreate();
    RefreshGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (_group) _group->Register(*this);
    RefreshGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (_group) _group->Unregister(*this);
}

void Toggle::group(ToggleGroup* value) {
    // Leaves the old group before the reference changes; an inactive toggle is not registered now,
    // OnEnable does that later.
    if (_group && isActiveAndEnabled()) _group->Unregister(*this);
    _group = Ref<ToggleGroup>(value);
    if (_group && isActiveAndEnabled()) _group->Register(*this);
}

void Toggle::isOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    if (_isOn == value) return;
    _isOn = value;
    // The others go off, and their listeners run, before this toggle's own listeners hear true.
    if (_isOn && _group && isActiveAndEnabled()) _group->NotifyOn(*this);
    RefreshGraphic();
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::OnClick() {
    // The toggle that holds a group's only "on" stays on unless the group allows none.
    if (_isOn && _group && isActiveAndEnabled() && !_group->allowSwitchOff()) return;
    isOn(!_isOn);
}

void Toggle::RefreshGraphic() {
    if (Graphic* g = _graphic.get()) g->visibility(_isOn ? 1.0f : 0.0f);
}

}  // namespace Engine
