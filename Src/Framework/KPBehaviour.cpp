/*
 * Fills one static registry for all behaviours and runs their delayed calls and keyboard waits as
 * routines. Each behaviour calls FillRegistry from its OnCreate, so a slot still empty when one
 * object is created is tried again by the next; an override of OnCreate must call the base for
 * this to happen. Quitting is noted in isQuitting, which OnDestroy reads to choose whether to run
 * the cleanup hook.
 */
#include "Framework/KPBehaviour.h"

#include "Engine/Core/Screen.h"
#include "Engine/Scene/Runtime.h"
#include "Framework/DataManager.h"
#include "Framework/Game.h"
#include "Framework/ResourcesManager.h"
#include "GameUtils/KPManager.h"
#include "Player/Cam.h"
#include "Player/Player.h"

namespace Kappora {

ENGINE_REGISTER(KPBehaviour)
void KPBehaviour::Reflect(Engine::TypeBuilder<KPBehaviour>&) {}

Engine::Ref<Game> KPBehaviour::GAME;
Engine::Ref<DataManager> KPBehaviour::DATAMANAGER;
Engine::Ref<ResourcesManager> KPBehaviour::RESOURCESMANAGER;
Engine::Ref<GameUtils::KPManager> KPBehaviour::KPMANAGER;
Engine::Ref<Player> KPBehaviour::PLAYER;
Engine::Ref<Cam> KPBehaviour::CAM;
std::function<std::shared_ptr<KPBehaviour::Keyboard>(const KPBehaviour::KeyboardRequest&)> KPBehaviour::keyboardOpener;

namespace {
template <class T>
void FillSlot(Engine::Ref<T>& slot, const Engine::GameObject& root) {
    // A live slot is kept, so the first match found holds it until that object is destroyed.
    if (slot) return;
    if (T* found = root.GetComponentInChildren<T>(true)) slot = Engine::Ref<T>(found);
}
}  // namespace

bool KPBehaviour::IsInit() {
    return GAME && DATAMANAGER && RESOURCESMANAGER && PLAYER && CAM;
}

void KPBehaviour::FillRegistry() {
    // Refreshed before the early return, because IsInit does not count KPMANAGER.
    KPMANAGER = GameUtils::KPManager::instance;
    if (IsInit()) return;
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    if (!runtime) return;
    for (Engine::GameObject* root : runtime->activeScene().rootObjects()) {
        FillSlot(GAME, *root);
        FillSlot(DATAMANAGER, *root);
        FillSlot(RESOURCESMANAGER, *root);
        FillSlot(PLAYER, *root);
        FillSlot(CAM, *root);
        if (IsInit()) return;
    }
}

void KPBehaviour::OnCreate() {
    Behaviour::OnCreate();
    FillRegistry();
}

void KPBehaviour::OnQuit() {
    Behaviour::OnQuit();
    isQuitting = true;
}

void KPBehaviour::OnDestroy() {
    Behaviour::OnDestroy();
    // The hook is skipped once OnQuit has run on this behaviour.
    if (!isQuitting) OnDestroyNotQuitting();
}

Engine::RoutineId KPBehaviour::InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme) {
    return StartRoutine(DelayedCall(delay, std::move(lambda), unscaleTIme));
}

// The parameters are taken by value so that the routine owns them while it is suspended.
Engine::Routine KPBehaviour::DelayedCall(float delay, std::function<void()> lambda, bool unscaleTIme) {
    if (unscaleTIme) co_await Engine::WaitForSecondsRealtime{delay};
    else co_await Engine::WaitForSeconds{delay};
    if (lambda) lambda();
}

float KPBehaviour::ScreenScaleW() {
    // A screen 624 pixels wide gives 0.5.
    return static_cast<float>(Engine::Screen::width()) / 1248.0f;
}

float KPBehaviour::ScreenScaleH() {
    return static_cast<float>(Engine::Screen::height()) / 2688.0f;
}

void KPBehaviour::OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text, KeyboardType keyboardType,
                               bool autocorrection, bool multiline, bool secure, bool alert, const std::string& textPlaceholder,
                               int characterLimit) {
    _keyboardAction = std::move(action);
    _keyboard = keyboardOpener
                    ? keyboardOpener({text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder, characterLimit})
                    : nullptr;
    if (!_keyboard) return;
    StartRoutine(WaitKeyboard());
}

Engine::Routine KPBehaviour::WaitKeyboard() {
    // The local copy keeps this keyboard alive through the wait, whatever _keyboard holds later.
    std::shared_ptr<Keyboard> keyboard = _keyboard;
    while (keyboard->status == Keyboard::Status::Visible) co_await Engine::NextFrame{};
    // Canceled and LostFocus end the wait without calling the action.
    if (keyboard->status == Keyboard::Status::Done && _keyboardAction) _keyboardAction(keyboard->text);
}

}  // namespace Kappora
