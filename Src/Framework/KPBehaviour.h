#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/GameObject.h"

namespace Kappora {

class Game;
class DataManager;
class ResourcesManager;
class Player;
class Cam;
namespace GameUtils {
class KPManager;
}

// Base of every game behaviour. It fills a process-wide registry of the central objects (the
// state machine, the progress data, the map loader, the player and the camera holder, plus the
// services root) by searching the scene, so that no behaviour has to be wired to them, and it
// offers the game's only timer, InvokeCallback.
class KPBehaviour : public Engine::Behaviour {
    ENGINE_OBJECT(KPBehaviour, Engine::Behaviour)

    // The kinds of on-screen keyboard a platform may offer.
    enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress };

    // An on-screen keyboard opened by the platform: shown until its status leaves Visible.
    struct Keyboard {
        enum class Status { Visible, Done, Canceled, LostFocus };
        Status status = Status::Visible;
        std::string text;
    };
    // What the platform is asked to open.
    struct KeyboardRequest {
        std::string text;
        KeyboardType keyboardType = KeyboardType::Default;
        bool autocorrection = true;
        bool multiline = false;
        bool secure = false;
        bool alert = false;
        std::string textPlaceholder;
        int characterLimit = 0;
    };
    // Opens the platform's on-screen keyboard; empty (or returning nullptr) where there is none,
    // as on the desktop.
    static std::function<std::shared_ptr<Keyboard>(const KeyboardRequest&)> keyboardOpener;

    // The registry: weak handles, never cleared; a destroyed object counts as empty.
    static Engine::Ref<Game> GAME;
    static Engine::Ref<DataManager> DATAMANAGER;
    static Engine::Ref<ResourcesManager> RESOURCESMANAGER;
    static Engine::Ref<GameUtils::KPManager> KPMANAGER;
    static Engine::Ref<Player> PLAYER;
    static Engine::Ref<Cam> CAM;

    bool isQuitting = false;

    const Engine::Ref<Game>& game() const { return GAME; }
    const Engine::Ref<DataManager>& dataManager() const { return DATAMANAGER; }
    const Engine::Ref<ResourcesManager>& resourcesManager() const { return RESOURCESMANAGER; }
    const Engine::Ref<GameUtils::KPManager>& kpManager() const { return KPMANAGER; }
    const Engine::Ref<Player>& player() const { return PLAYER; }
    const Engine::Ref<Cam>& cam() const { return CAM; }

    // True when the five scene slots (all but KPMANAGER) hold live objects.
    static bool IsInit();

    // Calls lambda once after delay seconds of game time (real time with unscaleTIme), never
    // inside this call; dropped when this behaviour's object is deactivated or destroyed. The id
    // returned cancels it through StopRoutine.
    Engine::RoutineId InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme = false);

    // The screen against the 1248 x 2688 portrait reference.
    static float ScreenScaleW();
    static float ScreenScaleH();

    // Opens the on-screen keyboard; action receives the final text when the player confirms it.
    void OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text,
                      KeyboardType keyboardType = KeyboardType::Default, bool autocorrection = true, bool multiline = false,
                      bool secure = false, bool alert = false, const std::string& textPlaceholder = "", int characterLimit = 0);

protected:
    void OnCreate() override;  // fills the registry
    void OnQuit() override;
    void OnDestroy() override;
    virtual void OnDestroyNotQuitting() {}

    // Fills the five scene slots from the active scene's root objects, stopping once complete.
    static void FillRegistry();

private:
    Engine::Routine DelayedCall(float delay, std::function<void()> lambda, bool unscaleTIme);
    Engine::Routine WaitKeyboard();

    std::shared_ptr<Keyboard> _keyboard;
    std::function<void(const std::string&)> _keyboardAction;
};

}  // namespace Kappora
