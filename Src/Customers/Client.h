#pragma once
#include <memory>
#include <vector>

#include "Brewing/Cauldron.h"
#include "Brewing/Effect.h"
#include "Framework/KPBehaviour.h"

namespace Engine {
class Animator;
class SplineFollower;
class Transform;
}  // namespace Engine

namespace Kappora {

class Potion;
class UIEffect;

// A customer: it walks the queue path to the place the queue gives it, orders three potion
// effects when it reaches the counter, takes the finished potion, drinks it, reacts (a goose on a
// failed potion; a growing or shrinking body part for unasked-for intelligence effects) and walks
// off, ending the level.
class Client : public KPBehaviour {
    ENGINE_OBJECT(Client, KPBehaviour)

    enum class State_e { Waiting = 0, Ordering = 1, Leaving = 2 };
    using EffectList = std::vector<std::shared_ptr<Effect>>;

    static constexpr int WISH_SIZE = 3;
    static constexpr float HAND_OVER_TIME = 0.5f;  // the potion flies into the hand
    static constexpr float POTION_SCALE = 1.2f;
    static constexpr float DRINK_AT = 0.5f;
    static constexpr float REACT_AT = 3.75f;
    static constexpr float LEAVE_AFTER_SUCCESS = 1.0f;
    static constexpr float LEAVE_AFTER_GOOSE = 3.5f;
    static constexpr float INTELLIGENCE_STEP = 0.2f;
    static constexpr float INTELLIGENCE_TIME = 0.5f;
    static constexpr int LEAVING_TRIGGER_GROUP = 1;

    // The wish: three effects after an order (none when no effect is unlocked at all). A plain
    // member: reading and writing it have no effect of their own, and the cauldron reads it so.
    EffectList desiredEffects = EffectList(WISH_SIZE);
    State_e state() const { return _state; }
    void state(State_e value) { _state = value; }
    bool stopped() const { return _stopped; }
    void stopped(bool value) { _stopped = value; }
    const Engine::Ref<Engine::SplineFollower>& splineFollower() const { return _splineFollower; }
    void splineFollower(Engine::Ref<Engine::SplineFollower> value) { _splineFollower = std::move(value); }

    double percentToStopAt() const { return _percentToStopAt; }
    const Engine::Ref<Engine::Animator>& animator() const { return _animator; }

    void StopAt(double percent);
    void Move();
    void Order();
    void HideUI();
    // The finished potion, its verdict and its unasked-for effects, from the cauldron.
    void GetPotion(Engine::Ref<Potion> potion, Cauldron::MixStatus_e status, EffectList effects);

    // Reactions to the potion.
    void TransformIntoGoose();
    void TransformCharacter(const EffectList& effects);
    void TransformCharcterWithEffects(const std::shared_ptr<Effect>& effect, int value);
    static void ScaleCharacter(Engine::Transform& toScale, float multiplicator, Effect::Status_e status, float time);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void ActiveEffects(Cauldron::MixStatus_e status, EffectList effects);
    void Leave(Cauldron::MixStatus_e status);
    void GenerateRandomEffects();
    void ShowWish();
    void SetWalk(bool walk);
    void GooseGrown();

    State_e _state = State_e::Waiting;
    bool _stopped = false;
    Engine::Ref<Engine::SplineFollower> _splineFollower;
    Engine::Ref<Engine::Transform> _uiEffectContent;
    std::vector<Engine::Ref<UIEffect>> _icons;
    Engine::Ref<Engine::GameObject> _model;
    Engine::Ref<Engine::GameObject> _gooseModel;
    Engine::Ref<Engine::Transform> _potionPos;
    Engine::Ref<Engine::Transform> _intelligenceToScale;
    Engine::Ref<Engine::Animator> _animator;
    float _bSpeed = 0;
    double _percentToStopAt = 1.0;
};

}  // namespace Kappora
