#pragma once
#include "Engine/Core/Math.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// The settings panel, shown over the game from the home and in-game menus: the sound, music and
// vibration switches the settings asset enables, the language button (with two languages or
// more), data privacy, and the version label, whose double tap opens the advertisement SDK's
// mediation debugger. The panel's object is authored inactive; it sets itself up when first
// shown and closes itself.
class SettingManager : public BaseManager {
    ENGINE_OBJECT(SettingManager, BaseManager)

    inline static const Engine::Color COLOR_ON{1.0f, 1.0f, 1.0f, 1.0f};
    inline static const Engine::Color COLOR_OFF{0.7f, 0.7f, 0.7f, 1.0f};
    // Two taps on the version closer than this (seconds of game time) open the mediation debugger.
    static constexpr float DOUBLE_TAP = 0.3f;

    Engine::Ref<Engine::Button> bClose;
    Engine::Ref<Engine::Button> bRestorePurchase;
    Engine::Ref<Engine::Button> bDataPrivacy;
    Engine::Ref<Engine::Button> bSoundEffect;
    Engine::Ref<Engine::Button> bSoundMusic;
    Engine::Ref<Engine::Button> bVibration;
    Engine::Ref<Engine::GameObject> panelBts;
    Engine::Ref<Engine::GameObject> content;
    Engine::Ref<Engine::Button> bLang;
    Engine::Ref<Engine::Text> tVersion;
    Engine::Ref<Engine::Button> bVersion;

    // Activates the panel's object.
    void Show();
    void Hide();
    // Colours each enabled switch with the player's state: COLOR_ON when on, COLOR_OFF when off.
    void UpdateIHM();

    // "v" + application version + "  sdk" + services version, then " (" + sample + ")" when the
    // player has an A/B sample.
    static std::string VersionText(const std::string& appVersion, const std::string& sample);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void OnVersionClick();
    void OnLanguageClick();

    float _versionLastClick = 0.0f;
};

}  // namespace Kappora::GameUtils
