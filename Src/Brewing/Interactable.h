#pragma once
#include "Engine/Core/Math.h"
#include "Framework/KPBehaviour.h"

namespace Kappora {

// Base of everything the player selects by looking at it: it grows to _selectScale while
// selected and returns to the scale it had at start-up.
class Interactable : public KPBehaviour {
    ENGINE_OBJECT(Interactable, KPBehaviour)

    virtual void Select();
    virtual void Unselect();

protected:
    void OnStart() override;  // captures the rest scale

    Engine::Vector3 _selectScale{1.2f, 1.2f, 1.2f};
    Engine::Vector3 _baseScale{1, 1, 1};

private:
    void ScaleTo(const Engine::Vector3& target);
};

}  // namespace Kappora
