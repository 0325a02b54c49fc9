/*
 * Drives one customer from the queue to the exit. While it is Waiting, OnUpdate halts it at the
 * point given by StopAt; Order then picks and shows the wish, and GetPotion starts a chain of
 * timed callbacks: drink, react, leave. The reaction brings in the goose on Fail or may scale a
 * body part otherwise, and Leave releases the queue, resets the cauldron and sets the game's win
 * or lose state. These steps share _animator, which is pointed at the goose's animator once that
 * model is shown.
 */
#include "Customers/Client.h"

#include <algorithm>
#include <unordered_map>

#include "Brewing/FxHandler.h"
#include "Brewing/ItemsHandler.h"
#include "Brewing/Potion.h"
#include "Brewing/UIEffect.h"
#include "Customers/ClientHandler.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Spline/SplineFollower.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Framework/Game.h"
#include "Framework/GameAudio.h"
#include "Framework/Map.h"
#include "Menus/MenuComplete.h"
#include "Player/Player.h"

namespace Kappora {

ENGINE_REGISTER(Client)
void Client::Reflect(Engine::TypeBuilder<Client>& t) {
    t.Enum<State_e>({{"Waiting", State_e::Waiting}, {"Ordering", State_e::Ordering}, {"Leaving", State_e::Leaving}});
    t.Field("_uiEffectContent", &Client::_uiEffectContent)
        .Field("_icons", &Client::_icons)
        .Field("_model", &Client::_model)
        .Field("_gooseModel", &Client::_gooseModel)
        .Field("_potionPos", &Client::_potionPos)
        .Field("_intelligenceToScale", &Client::_intelligenceToScale);
}

namespace {
const char* const WALK = "Walk";
const char* const DRINK = "Drink";
const char* const GOOSE_IDLE = "Idle";
const char* const GOOSE_ANGRY = "Angry";
const char* const CONFETTI = "ConfettiExplosion";
}  // namespace

void Client::OnCreate() {
    KPBehaviour::OnCreate();
    _animator = Engine::Ref<Engine::Animator>(GetComponentInChildren<Engine::Animator>(true));
    _splineFollower = Engine::Ref<Engine::SplineFollower>(GetComponent<Engine::SplineFollower>());
    if (_uiEffectContent) _uiEffectContent->gameObject().SetActive(false);
    // 1.0 is the end of the path, so a customer that is never given a stop point walks all the
    // way.
    _percentToStopAt = 1.0;
    // Remembers the template's own speed. ClientHandler::SpawnClient overwrites the follower's
    // speed afterwards, and Move and Leave bring this one back.
    _bSpeed = _splineFollower ? _splineFollower->followSpeed() : 0.0f;
    SetWalk(true);
}

void Client::SetWalk(bool walk) {
    if (_animator) _animator->SetBool(WALK, walk);
}

// Waiting customers stop once they reach (or have passed) their stop point, exactly on it.
void Client::OnUpdate() {
    KPBehaviour::OnUpdate();
    if (_state != State_e::Waiting || !_splineFollower) return;
    if (_splineFollower->percent() < _percentToStopAt) return;
    // The speed and position are set once per stop, when the customer arrives. Move clears
    // _stopped, so a customer still at or past its stop point is halted and put back on it at the
    // next update.
    if (!_stopped) {
        _splineFollower->followSpeed(0);
        _stopped = true;
        _splineFollower->SetPercent(_percentToStopAt);
    }
    SetWalk(!_stopped);
}

// Only stores the target. A customer that already stands still needs Move as well before it walks
// to the new point.
void Client::StopAt(double percent) { _percentToStopAt = percent; }

void Client::Move() {
    if (_splineFollower) _splineFollower->followSpeed(_bSpeed);
    _stopped = false;
    SetWalk(true);
}

// Leaving the Waiting state switches off the stop check in OnUpdate, so the caller must have
// halted the follower already, as ClientHandler::Order does.
void Client::Order() {
    _state = State_e::Ordering;
    SetWalk(false);
    GenerateRandomEffects();
    ShowWish();
}

// Three draws from the effects unlocked at this level, each taking the drawn kind out of the
// candidates. With fewer than three unlocked, the candidates are refilled for the missing draws
// (repeats allowed); with none at all there is no wish.
void Client::GenerateRandomEffects() {
    const std::vector<std::shared_ptr<Effect>> unlocked = ItemsHandler::GetEffects();
    desiredEffects.clear();
    if (unlocked.empty()) {
        Engine::Log::Warning("[Client] no effect is unlocked at this level: the customer wishes for nothing");
        return;
    }
    std::vector<std::shared_ptr<Effect>> candidates = unlocked;
    for (int i = 0; i < WISH_SIZE; ++i) {
        // With two different effects A and B unlocked, the first two draws take both, the list is
        // refilled here, and the third draw gives A or B again.
        if (candidates.empty()) candidates = unlocked;
        const auto picked = candidates[Engine::Random::Range(0, static_cast<int>(candidates.size()))];
        desiredEffects.push_back(picked);
        // Removal goes by Equals, not by pointer, so another asset that equals the drawn one can
        // be the entry removed. A null draw matches nothing and stays in the list.
        auto equal = std::find_if(candidates.begin(), candidates.end(),
                                  [&](const std::shared_ptr<Effect>& e) { return e && picked && e->Equals(*picked); });
        if (equal != candidates.end()) candidates.erase(equal);
    }
}

void Client::ShowWish() {
    if (desiredEffects.empty()) return;  // no wish: the bubble stays hidden
    if (_uiEffectContent) _uiEffectContent->gameObject().SetActive(true);
    if (_icons.size() < desiredEffects.size())
        Engine::Log::Error("[Client] " + gameObject().path() + ": the wish bubble needs " + std::to_string(desiredEffects.size()) +
                           " icon slots in _icons");
    // Extra icons or extra effects are left out, so neither list is read past its end.
    const size_t shown = std::min(_icons.size(), desiredEffects.size());
    for (size_t i = 0; i < shown; ++i) {
        const auto& icon = _icons[i];
        const auto& effect = desiredEffects[i];
        if (!icon || !effect) continue;
        if (icon->iEffect) icon->iEffect->sprite(effect->sprite);
        // Both marks are set every time, so a mark left on in the template or by an earlier wish
        // is switched off when it does not fit.
        if (icon->iNegative) icon->iNegative->SetActive(effect->status == Effect::Status_e::Negative);
        if (icon->iPositive) icon->iPositive->SetActive(effect->status == Effect::Status_e::Positive);
    }
}

void Client::HideUI() {
    if (_uiEffectContent) _uiEffectContent->gameObject().SetActive(false);
}

// Times count from this call: the drink starts at 0.5 s and the reaction at 3.75 s. Leave follows
// 1 s after a good reaction, at 4.75 s, or 3.5 s after the goose, at 7.25 s.
void Client::GetPotion(Engine::Ref<Potion> potion, Cauldron::MixStatus_e status, EffectList effects) {
    if (PLAYER) PLAYER->isControllable(false);
    if (potion) {
        Engine::Transform& node = potion->transform();
        // Ends the endless bobbing from Potion::OnCreate, which would otherwise keep writing the
        // height against the move into the hand.
        Engine::Tween::Kill(&node);
        if (_potionPos) node.SetParent(_potionPos.get());
        // Set after the parent change, so the scale of 1.2 is relative to the new parent.
        node.localScale(Engine::Vector3(POTION_SCALE));
        Engine::Tween::LocalMove(node, Engine::Vector3(0), HAND_OVER_TIME).SetEase(Engine::Ease::Linear);
        Engine::Tween::LocalRotate(node, Engine::Vector3(0), HAND_OVER_TIME).SetEase(Engine::Ease::Linear);
    }
    InvokeCallback(DRINK_AT, [this] {
        if (_animator) _animator->SetTrigger(DRINK);
    });
    // The list is moved into the callback, which keeps the effects alive until the reaction runs.
    InvokeCallback(REACT_AT, [this, status, effects = std::move(effects)] { ActiveEffects(status, effects); });
}

void Client::ActiveEffects(Cauldron::MixStatus_e status, EffectList effects) {
    if (status != Cauldron::MixStatus_e::Fail) {
        GameAudio::Play(GameAudio::Sound_e::Happy, &transform());
        TransformCharacter(effects);
        InvokeCallback(LEAVE_AFTER_SUCCESS, [this, status] { Leave(status); });
    } else {
        TransformIntoGoose();
        InvokeCallback(LEAVE_AFTER_GOOSE, [this, status] { Leave(status); });
    }
}

void Client::Leave(Cauldron::MixStatus_e status) {
    _state = State_e::Leaving;
    _stopped = false;
    if (_splineFollower) {
        // The trigger group is switched before the speed returns, so the walk off starts under
        // group 1.
        _splineFollower->triggerGroup(LEAVING_TRIGGER_GROUP);
        _splineFollower->followSpeed(_bSpeed);
    }
    // Keep our own game reference: the queue may destroy this customer's object, but not before
    // the end of the frame.
    if (GAME && GAME->map() && GAME->map()->clientHandler()) GAME->map()->clientHandler()->NextClient();
    if (PLAYER && PLAYER->caulron) PLAYER->caulron->Reset();
    if (!GAME) return;
    if (status == Cauldron::MixStatus_e::Success) {
        GAME->state(Game::States::Win);
        // Only the winning customer gets the walk flag; after a failed potion _animator may
        // already belong to the goose.
        SetWalk(true);
    } else {
        GAME->state(Game::States::Lose);
    }
    if (GAME->menuComplete) GAME->menuComplete->Display();
}

// The human model spins twice and shrinks away while the goose appears; confetti, the goose
// grows, jumps, turns angry and keeps bobbing.
void Client::TransformIntoGoose() {
    if (_model) {
        Engine::Transform& model = _model->transform();
        // Four loops of -180 degrees at 0.25 s each make 720 degrees in one second, the same
        // length as the shrinking below.
        Engine::Tween::LocalRotate(model, Engine::Vector3(0, -180, 0), 0.25f, Engine::RotateMode::FullEuler)
            .SetEase(Engine::Ease::Linear)
            .SetLoops(4, Engine::LoopType::Incremental);
        Engine::Ref<Engine::GameObject> human = _model;
        Engine::Tween::Scale(model, 0.0f, 1.0f).SetEase(Engine::Ease::InBack).OnComplete([human] {
            if (human) human->SetActive(false);
        });
    }
    if (!_gooseModel) return;
    _gooseModel->SetActive(true);
    // From here on the triggers in GooseGrown reach the goose instead of the human model.
    _animator = Engine::Ref<Engine::Animator>(_gooseModel->GetComponentInChildren<Engine::Animator>(true));

    // Fires a quarter of a second before the human has finished shrinking, so the confetti covers
    // the change.
    InvokeCallback(0.75f, [this] {
        const Engine::Ref<Engine::GameObject> confetti = FxHandler::Get(CONFETTI);
        Engine::Transform* mapNode = GAME && GAME->map() ? &GAME->map()->transform() : nullptr;
        if (confetti)
            Engine::Instantiate(*confetti, transform().position() + Engine::Vector3(0, 1, 0), Engine::Quaternion{1, 0, 0, 0}, mapNode);
        if (!_gooseModel) return;
        GameAudio::Play(GameAudio::Sound_e::Goose, &transform());
        // Growth ends 1.75 s after the goose appears and the jump 0.5 s later, at 2.25 s, which
        // leaves 1.25 s of bobbing before Leave at 3.5 s.
        Engine::Tween::Scale(_gooseModel->transform(), 2.0f, 1.0f).SetEase(Engine::Ease::Linear).OnComplete([this] { GooseGrown(); });
    });
}

void Client::GooseGrown() {
    if (!_gooseModel) return;
    if (_animator) _animator->SetTrigger(GOOSE_IDLE);
    Engine::Transform& goose = _gooseModel->transform();
    Engine::Tween::LocalJump(goose, goose.localPosition() + Engine::Vector3(0, 2, 0), 3.0f, 1, 0.5f).OnComplete([this] {
        if (!_gooseModel) return;
        if (_animator) _animator->SetTrigger(GOOSE_ANGRY);
        GameAudio::Play(GameAudio::Sound_e::Goose, &transform(), 1);
        // Started only after the jump has completed, because both tweens move the goose's local
        // position.
        Engine::Tween::LocalMoveY(_gooseModel->transform(), 1.5f, 0.25f)
            .SetEase(Engine::Ease::Linear)
            .SetLoops(-1, Engine::LoopType::Yoyo);
    });
}

// Counts each effect asset by itself and applies them in the order they first occur.
void Client::TransformCharacter(const EffectList& effects) {
    // The map has no dependable order, so this list keeps the order of first occurrence. For A, B,
    // A it holds A, B while the counts are 2 and 1.
    std::vector<std::shared_ptr<Effect>> order;
    std::unordered_map<const Effect*, int> counts;
    for (const auto& effect : effects) {
        if (!effect) continue;
        // A new key starts at zero, so the old value is 0 only the first time an effect is met.
        if (counts[effect.get()]++ == 0) order.push_back(effect);
    }
    for (const auto& effect : order) TransformCharcterWithEffects(effect, counts[effect.get()]);
}

void Client::TransformCharcterWithEffects(const std::shared_ptr<Effect>& effect, int value) {
    // Only Intelligence effects change the body; the other types are dropped here without any
    // sign.
    if (!effect || effect->effectType != Effect::Type_e::Intelligence || !_intelligenceToScale) return;
    ScaleCharacter(*_intelligenceToScale, value * INTELLIGENCE_STEP, effect->status, INTELLIGENCE_TIME);
}

void Client::ScaleCharacter(Engine::Transform& toScale, float multiplicator, Effect::Status_e status, float time) {
    // A scaling still under way is stopped first, and the new end size is worked out from the size
    // reached at that moment.
    Engine::Tween::Kill(&toScale);
    // Any status other than Positive shrinks. Two equal Intelligence effects give 2 * 0.2 = 0.4,
    // so a scale of 1 goes to 1.4 when Positive and to 0.6 otherwise.
    const float sign = status == Effect::Status_e::Positive ? 1.0f : -1.0f;
    const Engine::Vector3 end = toScale.localScale() + Engine::Vector3(1) * multiplicator * sign;
    Engine::Tween::Scale(toScale, end, time).SetEase(Engine::Ease::OutBack);
}

}  // namespace Kappora
