#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Physics/LayerMask.h"
#include "Framework/KPBehaviour.h"

namespace Engine {
class PanGesture;
class Transform;
}  // namespace Engine

namespace Kappora {

class Cauldron;
class Character;
class Interactable;

// The player controller. One-finger drags turn the view rig (or stir the cauldron while mixing),
// and every frame the interactable under the centre of the screen within reach is selected. It
// also switches the view between looking, stirring and the shop, and resets it at each level.
class Player : public KPBehaviour {
    ENGINE_OBJECT(Player, KPBehaviour)

    const Engine::Ref<Character>& character() const { return _character; }
    void character(Engine::Ref<Character> value) { _character = std::move(value); }

    Engine::LayerMask mask;             // layers that selection can hit
    Engine::Ref<Cauldron> caulron;      // the shop's cauldron
    Engine::Ref<Engine::Transform> spoon;
    Engine::Ref<Engine::Transform> spoonMixPos;

    bool isControllable() const { return _isControllable; }
    void isControllable(bool value) { _isControllable = value; }
    Engine::Vector2 screenCenter() const { return _screenCenter; }
    void screenCenter(Engine::Vector2 value) { _screenCenter = value; }

    // Drags turn the view (true) or stir the cauldron (false).
    bool controlFps() const { return _controlFps; }
    // The object selected now, or none.
    const Engine::Ref<Interactable>& lastInteraction() const { return _lastInteraction; }
    // The gesture whose updates drive looking and stirring (created at start).
    const Engine::Ref<Engine::PanGesture>& panGesture() const { return _pan; }

    // Keeps a pitch within [0, to] or [from + 360, 360) after bringing it into [0, 360).
    static float ClampAngle(float angle, float from, float to);

    // Instant return to the start: cauldron emptied, tweens stopped, look control, start poses.
    void Reset();
    // Moves the spoon and the view above the cauldron, then shows the pre-mix countdown.
    void ChangeControlToMix();
    void ResetSpoon();
    void ResetCharacter();
    // Returns the view rig to its start pose over transition seconds; control comes back after.
    void ResetCharacterTransform(float transition);
    // Moves the view rig to the shop pose; control stays blocked until it is returned.
    void EnterShopPos(float transition);
    void LeaveShop();

    static constexpr float MAX_DISTANCE = 30.0f;  // reach of the selection ray
    static constexpr float LOOK_SPEED = 0.1f;     // degrees per reference pixel of drag
    static constexpr float PITCH_MIN = -80.0f;
    static constexpr float PITCH_MAX = 80.0f;

protected:
    void OnCreate() override;  // finds the view rig, records the start poses
    void OnStart() override;   // sets up the drag gesture and the screen centre
    void OnUpdate() override;  // selection

private:
    void OnPan(Engine::PanGesture& pan);
    void LookControl(Engine::PanGesture& pan);
    void UpdateSelection();
    void FirstClickTutorial();
    void ShowCounter();
    Engine::Transform* StartRigMove();

    Engine::Ref<Character> _character;
    bool _controlFps = true;
    bool _panDown = false;
    bool _isControllable = true;
    Engine::Vector2 _screenCenter{0, 0};
    Engine::Ref<Interactable> _lastInteraction;
    Engine::Matrix4 _mSpoon{1.0f};
    Engine::Matrix4 _mCharacter{1.0f};
    bool _firstClick = false;
    Engine::Ref<Engine::PanGesture> _pan;
    Engine::RoutineId _controlReturn = 0;  // the pending return of control after a view move
};

}  // namespace Kappora
