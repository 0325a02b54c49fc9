#pragma once
#include "Engine/Core/Event.h"
#include "Engine/UI/Selectable.h"

namespace Engine {

class ToggleGroup;

// An on/off switch: a click flips isOn; the graphic (a check mark) shows only while on.
// onValueChanged runs with the new value whenever isOn changes. In a ToggleGroup, turning one on
// turns the others off, and the one that is on cannot be turned off by a click unless the group
// allows it.
class Toggle : public Selectable {
    ENGINE_OBJECT(Toggle, Selectable)

    bool isOn() const { return _isOn; }
    void isOn(bool value);
    // Changes the state without running the listeners.
    void SetIsOnWithoutNotify(bool value);

    Graphic* graphic() const { return _graphic.get(); }
    void graphic(Graphic* value) {
        _graphic = Ref<Graphic>(value);
        RefreshGraphic();
    }
    ToggleGroup* group() const { return _group.get(); }
    void group(ToggleGroup* value);

    AuthoredEvent<bool> onValueChanged;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void RefreshGraphic();

    bool _isOn = true;
    Ref<Graphic> _graphic;
    Ref<ToggleGroup> _group;
};

}  // namespace Engine
