/*
 * Moves the view rig between the look, mix and shop poses and decides what a drag does meanwhile.
 * _controlFps picks the receiver of a drag, the view or the cauldron, while _isControllable shuts
 * both out during a move. The starting poses saved in OnCreate are what Reset, ResetSpoon and
 * ResetCharacter return to. Rig moves go through StartRigMove first, so that an older move or a
 * pending return of control cannot interfere. Selection runs each frame apart from all this, from
 * a ray through the screen centre.
 */
#include "Player/Player.h"

#include <algorithm>

#include "Brewing/Cauldron.h"
#include "Brewing/Interactable.h"
#include "Engine/Core/Screen.h"
#include "Engine/Input/PanGesture.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tween/Tween.h"
#include "Framework/Game.h"
#include "Menus/MenuGame.h"
#include "Menus/MenuTutorial.h"
#include "Player/Cam.h"
#include "Player/Character.h"

namespace Kappora {

ENGINE_REGISTER(Player)
void Player::Reflect(Engine::TypeBuilder<Player>& t) {
    t.Field("mask", &Player::mask)
        .Field("caulron", &Player::caulron)
        .Field("spoon", &Player::spoon)
        .Field("spoonMixPos", &Player::spoonMixPos);
    t.Method("LeaveShop", &Player::LeaveShop);
}

namespace {
// Shared by the spoon's jump and the rig's flight, so that both arrive together.
constexpr float MOVE_TIME = 0.5f;
constexpr float SPOON_JUMP_POWER = 6.0f;
const Engine::Vector3 MIX_VIEW_POSITION{0, 12, 0};
const Engine::Vector3 MIX_VIEW_EULER{90, 0, 0};  // straight down into the cauldron
const Engine::Vector3 SHOP_VIEW_POSITION{0, 7.4f, -7};
const Engine::Vector3 SHOP_VIEW_EULER{14, 0, 0};
constexpr float TUTORIAL_STEP = 0.5f;

// A pose kept as one matrix: translation, rotation and scale.
Engine::Matrix4 Pose(const Engine::Vector3& position, const Engine::Quaternion& rotation, const Engine::Vector3& scale) {
    // Scale applies first, then rotation, then translation. The readers below depend on this
    // order: column 3 holds the position and columns 0 to 2 the rotated axes, each stretched by
    // its scale.
    return glm::translate(Engine::Matrix4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(Engine::Matrix4(1.0f), scale);
}
Engine::Vector3 PosePosition(const Engine::Matrix4& m) { return Engine::Vector3(m[3]); }
Engine::Quaternion PoseRotation(const Engine::Matrix4& m) {
    // Column 2 is the forward axis and column 1 the up axis. A zero scale on either would leave no
    // direction to read back.
    return Engine::Math::LookRotation(Engine::Vector3(m[2]), Engine::Vector3(m[1]));
}
Engine::Vector3 PoseScale(const Engine::Matrix4& m) {
    // A column's length carries no sign, so the saved scale has to be positive on each axis.
    return {glm::length(Engine::Vector3(m[0])), glm::length(Engine::Vector3(m[1])), glm::length(Engine::Vector3(m[2]))};
}

void SetHint(const Engine::Ref<Engine::GameObject>& hint, bool shown) {
    if (hint) hint->SetActive(shown);
}
}  // namespace

// Clamps an angle to a range around zero, with from negative and to positive, and returns it on
// the 0 to 360 scale. With from -30 and to 40, an angle of -10 becomes 350 and stays, 320 is
// raised to 330, and 50 is cut to 40.
float Player::ClampAngle(float angle, float from, float to) {
    if (angle < 0.0f) angle += 360.0f;
    if (angle > 180.0f) return std::max(angle, from + 360.0f);
    return std::min(angle, to);
}

void Player::OnCreate() {
    KPBehaviour::OnCreate();
    _character = Engine::Ref<Character>(GetComponentInChildren<Character>(true));
    // Saved before anything moves the spoon or the rig. Position and rotation are kept with the
    // local scale, the same mix that Reset writes back.
    if (spoon) _mSpoon = Pose(spoon->position(), spoon->rotation(), spoon->localScale());
    if (_character) {
        const Engine::Transform& rig = _character->transform();
        _mCharacter = Pose(rig.position(), rig.rotation(), rig.localScale());
    }
}

void Player::OnStart() {
    KPBehaviour::OnStart();
    _pan = Engine::Ref<Engine::PanGesture>(gameObject().AddComponent<Engine::PanGesture>());
    _pan->minimumDistance(0);
    _pan->stateUpdated.AddListener([this](Engine::PanGesture& pan) { OnPan(pan); });
    _firstClick = true;
    _screenCenter = {Engine::Screen::width() * 0.5f, Engine::Screen::height() * 0.5f};
    _lastInteraction.reset();
}

void Player::OnUpdate() {
    KPBehaviour::OnUpdate();
    // The window may have been resized: the ray and the stirring follow its centre.
    _screenCenter = {Engine::Screen::width() * 0.5f, Engine::Screen::height() * 0.5f};
    UpdateSelection();
}

// Selects the interactable under the screen centre within reach, whatever the input mode.
void Player::UpdateSelection() {
    Engine::Camera* camera = CAM && CAM->kpCamera ? CAM->kpCamera.get() : nullptr;
    // Without a camera the current selection is left as it is.
    if (!camera) return;
    Engine::RaycastHit hit;
    if (Engine::Physics::Raycast(camera->ScreenPointToRay(_screenCenter), hit, MAX_DISTANCE, mask)) {
        Engine::GameObject* object = hit.gameObject();
        // The collider may sit on a child of the interactable, hence the search through the
        // parents. A hit on anything else gives null, which clears the selection below.
        Engine::Ref<Interactable> found(object ? object->GetComponentInParent<Interactable>() : nullptr);
        // Still the same object: returning here keeps Select from being called again each frame.
        if (found && found == _lastInteraction && _lastInteraction) return;
        if (_lastInteraction) _lastInteraction->Unselect();
        _lastInteraction = found;
        if (_lastInteraction) _lastInteraction->Select();
        return;
    }
    if (_lastInteraction) _lastInteraction->Unselect();
    _lastInteraction.reset();
}

// Drags are dropped while a move has control switched off. Otherwise they turn the view, or stir
// the cauldron once the mix button has been pressed.
void Player::OnPan(Engine::PanGesture& pan) {
    if (!_isControllable) return;
    if (_controlFps) LookControl(pan);
    else if (caulron) caulron->MixControl(pan);
}

void Player::LookControl(Engine::PanGesture& pan) {
    switch (pan.state()) {
        case Engine::GestureState::Began:
            _panDown = true;
            if (_firstClick) FirstClickTutorial();
            break;
        case Engine::GestureState::Executing: {
            if (!_panDown || !_character) break;
            Engine::Transform& rig = _character->transform();
            Engine::Vector3 angles = rig.localEulerAngles();
            // Vertical dragging changes the pitch with its sign reversed, so a positive deltaY
            // lowers x. Horizontal dragging adds to the yaw, which has no limit.
            angles += Engine::Vector3(-pan.deltaY(), pan.deltaX(), 0) / ScreenScaleH() * LOOK_SPEED;
            // A pitch just above the horizon may be read as 350 or as -10; ClampAngle treats both
            // alike.
            angles.x = ClampAngle(angles.x, PITCH_MIN, PITCH_MAX);
            rig.localEulerAngles(angles);
            break;
        }
        case Engine::GestureState::Ended:
            _panDown = false;
            break;
        default:
            break;
    }
}

void Player::FirstClickTutorial() {
    _firstClick = false;
    if (!GAME || !GAME->tutorial) return;
    SetHint(GAME->tutorial->look, false);
    // The book hint follows half a second after the look hint goes. GAME and the tutorial are
    // tested again because they may be gone by then.
    InvokeCallback(TUTORIAL_STEP, [] {
        if (!GAME || !GAME->tutorial) return;
        SetHint(GAME->tutorial->potion, false);
        SetHint(GAME->tutorial->book, true);
    });
}

void Player::Reset() {
    if (caulron) caulron->Reset();
    // Tweens and the pending return of control are stopped before the poses are written; left
    // running, they would move things away again or change the control state after the reset.
    Engine::Tween::Kill(&transform());
    if (spoon) Engine::Tween::Kill(spoon.get());
    if (_character) Engine::Tween::Kill(&_character->transform());
    if (_controlReturn) StopRoutine(_controlReturn);
    _controlReturn = 0;
    _lastInteraction.reset();
    _controlFps = true;
    _isControllable = true;
    if (spoon) {
        spoon->SetPositionAndRotation(PosePosition(_mSpoon), PoseRotation(_mSpoon));
        spoon->localScale(PoseScale(_mSpoon));
    }
    if (_character) _character->transform().SetPositionAndRotation(PosePosition(_mCharacter), PoseRotation(_mCharacter));
}

// Look control ends at once, which also makes MenuGame::ShopAvailable false. Stirring has to wait
// until the rig has arrived above the cauldron.
void Player::ChangeControlToMix() {
    _controlFps = false;
    _isControllable = false;
    if (spoon && spoonMixPos) {
        Engine::Tween::Jump(*spoon, spoonMixPos->position(), SPOON_JUMP_POWER, 1, MOVE_TIME).SetEase(Engine::Ease::Linear);
        Engine::Tween::Rotate(*spoon, spoonMixPos->eulerAngles(), MOVE_TIME).SetEase(Engine::Ease::Linear);
    }
    Engine::Transform* rig = StartRigMove();
    if (!rig) return;
    Engine::Tween::Move(*rig, MIX_VIEW_POSITION, MOVE_TIME).SetEase(Engine::Ease::Linear);
    // Control comes back when the rotation completes and not from a timer. The countdown starts at
    // the same moment, so it does not run during the flight.
    Engine::Tween::Rotate(*rig, MIX_VIEW_EULER, MOVE_TIME).SetEase(Engine::Ease::Linear).OnComplete([this] {
        _isControllable = true;
        ShowCounter();
    });
}

// Shows the pre-mix countdown from its first frame: showing its object restarts its animation,
// so an object still shown is hidden first.
void Player::ShowCounter() {
    if (!GAME || !GAME->menuGame || !GAME->menuGame->counter) return;
    Engine::GameObject& counter = *GAME->menuGame->counter;
    counter.SetActive(false);
    counter.SetActive(true);
}

// Sends the spoon back along the same kind of arc to the pose saved in OnCreate, whereas Reset
// puts it there without a tween.
void Player::ResetSpoon() {
    if (!spoon) return;
    Engine::Tween::Jump(*spoon, PosePosition(_mSpoon), SPOON_JUMP_POWER, 1, MOVE_TIME).SetEase(Engine::Ease::Linear);
    Engine::Tween::Rotate(*spoon, Engine::Math::EulerAngles(PoseRotation(_mSpoon)), MOVE_TIME).SetEase(Engine::Ease::Linear);
}

void Player::ResetCharacter() {
    // Drags belong to the view again from here on, and the shop becomes available, but they have
    // no effect until the move is over.
    _controlFps = true;
    ResetCharacterTransform(MOVE_TIME);
}

void Player::ResetCharacterTransform(float transition) {
    _isControllable = false;
    if (Engine::Transform* rig = StartRigMove()) {
        Engine::Tween::Move(*rig, PosePosition(_mCharacter), transition).SetEase(Engine::Ease::Linear);
        Engine::Tween::Rotate(*rig, Engine::Math::EulerAngles(PoseRotation(_mCharacter)), transition).SetEase(Engine::Ease::Linear);
    }
    // Has to come after StartRigMove, which would cancel it and clear the id. Being a timer and
    // not a tween callback, it returns control even when there is no rig.
    _controlReturn = InvokeCallback(transition, [this] {
        // Cleared so that a later move does not try to stop a routine that has already run.
        _controlReturn = 0;
        _isControllable = true;
    });
}

// Leaves control switched off for as long as the shop view lasts; LeaveShop gives it back.
void Player::EnterShopPos(float transition) {
    _isControllable = false;
    Engine::Transform* rig = StartRigMove();
    if (!rig) return;
    Engine::Tween::Move(*rig, SHOP_VIEW_POSITION, transition).SetEase(Engine::Ease::Linear);
    Engine::Tween::Rotate(*rig, SHOP_VIEW_EULER, transition).SetEase(Engine::Ease::Linear);
}

// A new move of the view rig replaces the one under way: its tweens stop where they are and a
// pending return of control from an earlier move is dropped, so that the last move decides.
Engine::Transform* Player::StartRigMove() {
    if (_controlReturn) StopRoutine(_controlReturn);
    _controlReturn = 0;
    // The pending return of control is already cancelled at this point, even when there is no rig
    // to move.
    if (!_character) return nullptr;
    Engine::Transform& rig = _character->transform();
    Engine::Tween::Kill(&rig);
    return &rig;
}

// A transition of 0 takes the normal way back without a visible flight, and control returns
// through the same callback.
void Player::LeaveShop() { ResetCharacterTransform(0); }

}  // namespace Kappora
