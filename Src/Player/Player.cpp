#include "Player/Player.h"

#include <algorithm>

#include "Engine/Scene/Transform.h"
#include "Player/Character.h"

namespace Kappora {

ENGINE_REGISTER(Player)
void Player::Reflect(Engine::TypeBuilder<Player>& t) {
    t.Field("mask", &Player::mask).Field("spoon", &Player::spoon).Field("spoonMixPos", &Player::spoonMixPos);
}

float Player::ClampAngle(float angle, float from, float to) {
    if (angle < 0.0f) angle += 360.0f;
    if (angle > 180.0f) return std::max(angle, from + 360.0f);
    return std::min(angle, to);
}

void Player::OnCreate() {
    KPBehaviour::OnCreate();
    _character = Engine::Ref<Character>(GetComponentInChildren<Character>(true));
}

void Player::OnStart() { KPBehaviour::OnStart(); }
void Player::OnUpdate() { KPBehaviour::OnUpdate(); }
void Player::Reset() {}
void Player::ChangeControlToMix() {}
void Player::ResetSpoon() {}
void Player::ResetCharacter() {}
void Player::ResetCharacterTransform(float) {}
void Player::EnterShopPos(float) {}
void Player::LeaveShop() { ResetCharacterTransform(0); }
void Player::OnPan(Engine::PanGesture&) {}
void Player::LookControl(Engine::PanGesture&) {}
void Player::UpdateSelection() {}
void Player::FirstClickTutorial() {}
void Player::ShowCounter() {}

}  // namespace Kappora
