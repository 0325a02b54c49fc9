/*
 * Sets up the settings panel in two steps and then reacts to its buttons. Creation decides from
 * the settings which switches are visible and writes the version label; the start step adds the
 * language button, hides the button panel if nothing in it is shown, and connects the clicks. A
 * click on a switch changes the player's stored choice through the data service and then repaints
 * all the switches from that store, so the buttons keep no state of their own. References and
 * services are tested before use, so a missing one disables just its part.
 */
#include "GameUtils/SettingManager.h"

#include "Engine/Device/Application.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Time/Clock.h"
#include "Engine/UI/Image.h"
#include "GameUtils/ABTestingManager.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/I18nResourcesManager.h"
#include "GameUtils/InAppManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/SoundManager.h"
#include "GameUtils/VibrationManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(SettingManager)
void SettingManager::Reflect(Engine::TypeBuilder<SettingManager>& t) {
    t.Field("bClose", &SettingManager::bClose)
        .Field("bRestorePurchase", &SettingManager::bRestorePurchase)
        .Field("bDataPrivacy", &SettingManager::bDataPrivacy)
        .Field("bSoundEffect", &SettingManager::bSoundEffect)
        .Field("bSoundMusic", &SettingManager::bSoundMusic)
        .Field("bVibration", &SettingManager::bVibration)
        .Field("panelBts", &SettingManager::panelBts)
        .Field("content", &SettingManager::content)
        .Field("bLang", &SettingManager::bLang)
        .Field("tVersion", &SettingManager::tVersion)
        .Field("bVersion", &SettingManager::bVersion);
}

namespace {

// A button that was not assigned is skipped, so callers need no test of their own.
void SetShown(const Engine::Ref<Engine::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

// Reads the button's own active flag and not that of its parents, so the answer does not depend on
// whether the surrounding panel is active.
bool IsShown(const Engine::Ref<Engine::Button>& button) { return button && button->gameObject().activeSelf(); }

void Paint(const Engine::Ref<Engine::Button>& button, bool on) {
    if (!button) return;
    // A button without an image component is left unpainted.
    if (auto* image = button->GetComponent<Engine::Image>()) image->color(on ? SettingManager::COLOR_ON : SettingManager::COLOR_OFF);
}

void SetImage(const Engine::Ref<Engine::Button>& button, std::shared_ptr<Engine::Sprite> sprite) {
    if (!button) return;
    if (auto* image = button->GetComponent<Engine::Image>()) image->sprite(std::move(sprite));
}

template <class T>
T* Service(const Engine::Ref<T>& (KPManager::*slot)() const) {
    // The argument is one of KPManager's getters, from which T is deduced:
    // Service(&KPManager::adsManager) yields an AdsManager pointer. The result is null when the
    // manager is absent or the slot is empty, so every caller tests it.
    return BaseManager::KPMANAGER ? ((*BaseManager::KPMANAGER).*slot)().get() : nullptr;
}

}  // namespace

std::string SettingManager::VersionText(const std::string& appVersion, const std::string& sample) {
    // For version "1.4.0" and sample "B" the text begins "v1.4.0  sdk", continues with the
    // services version and ends in " (B)"; with no sample the brackets are left out.
    std::string text = "v" + appVersion + "  sdk" + KPConfig::VERSION;
    if (!sample.empty()) text += " (" + sample + ")";
    return text;
}

void SettingManager::Show() { gameObject().SetActive(true); }

void SettingManager::Hide() { gameObject().SetActive(false); }

void SettingManager::OnCreate() {
    BaseManager::OnCreate();
    const KPConfig* config = KPMANAGER && KPMANAGER->kpConfig ? KPMANAGER->kpConfig.get() : nullptr;
    // Without settings all three switches are hidden.
    SetShown(bSoundEffect, config && config->SoundEffect);
    SetShown(bSoundMusic, config && config->SoundMusic);
    SetShown(bVibration, config && config->Vibration);
    // No store on this platform: there is nothing to restore.
    SetShown(bRestorePurchase, config && config->HasInApps());
    SetShown(bRestorePurchase, false);
    // Hidden until OnStart has counted the languages.
    SetShown(bLang, false);

    if (tVersion) {
        auto* ab = Service(&KPManager::abTestingManager);
        tVersion->text(VersionText(Engine::Application::version(), ab ? ab->GetPlayerSample() : ""));
    }
    if (bVersion) bVersion->onClick.AddListener([this] { OnVersionClick(); });
}

void SettingManager::OnStart() {
    BaseManager::OnStart();
    auto* i18n = Service(&KPManager::i18nManager);
    // With fewer than two languages there is nothing to switch to, so the button stays hidden and
    // gets no listener.
    if (i18n && i18n->i18NResourcesManager && i18n->i18NResourcesManager->i18ns().size() >= 2 && bLang) {
        SetShown(bLang, true);
        SetImage(bLang, i18n->GetCurrentStrite());
        bLang->onClick.AddListener([this] { OnLanguageClick(); });
    }
    // Must come after the language button is settled, since that button alone is enough to keep
    // the panel open.
    if (panelBts)
        panelBts->SetActive(IsShown(bSoundEffect) || IsShown(bSoundMusic) || IsShown(bVibration) || IsShown(bLang));

    if (bClose) bClose->onClick.AddListener([this] { Hide(); });
    if (bRestorePurchase)
        bRestorePurchase->onClick.AddListener([] {
            if (auto* inApp = Service(&KPManager::inAppManager)) inApp->RestorePurchases();
        });
    if (bDataPrivacy)
        bDataPrivacy->onClick.AddListener([] {
            if (auto* ads = Service(&KPManager::adsManager)) ads->DisplayGDPR();
        });
    if (bSoundEffect)
        bSoundEffect->onClick.AddListener([this] {
            if (auto* data = Service(&KPManager::dataManager)) data->ToggleSoundEffect();
            UpdateIHM();
        });
    if (bSoundMusic)
        bSoundMusic->onClick.AddListener([this] {
            if (auto* data = Service(&KPManager::dataManager)) data->ToggleSoundMusic();
            // Called after the toggle, so the sound service acts once the choice has changed.
            if (auto* sound = Service(&KPManager::soundManager)) sound->CheckStartStopMusic();
            UpdateIHM();
        });
    if (bVibration)
        bVibration->onClick.AddListener([this] {
            if (auto* data = Service(&KPManager::dataManager)) data->ToggleVibration();
            // Felt only when vibration is now on: the vibration service checks the switch.
            if (auto* vibration = Service(&KPManager::vibrationManager)) vibration->LightImpact(0.03f, "");
            UpdateIHM();
        });
    // First paint, so the colours match the stored choices before any click.
    UpdateIHM();
}

void SettingManager::UpdateIHM() {
    const KPConfig* config = KPMANAGER && KPMANAGER->kpConfig ? KPMANAGER->kpConfig.get() : nullptr;
    auto* data = Service(&KPManager::dataManager);
    // Without settings or stored choices the buttons keep the colours they have.
    if (!config || !data) return;
    if (config->SoundEffect) Paint(bSoundEffect, data->GetSoundEffect());
    if (config->SoundMusic) Paint(bSoundMusic, data->GetSoundMusic());
    if (config->Vibration) Paint(bVibration, data->GetVibration());
}

void SettingManager::OnVersionClick() {
    // Taps at 10.0 and 10.2 s are 0.2 apart and open the debugger; taps at 10.0 and 10.4 s do not.
    // A gap of exactly the limit does not count.
    const float now = Engine::Time::time();
    if (now - _versionLastClick < DOUBLE_TAP)
        if (auto* ads = Service(&KPManager::adsManager)) ads->ShowMediationDebugger();
    // Stored after every tap, so each tap is compared with the one just before it, and a quick
    // third tap opens the debugger again.
    _versionLastClick = now;
}

void SettingManager::OnLanguageClick() {
    auto* i18n = Service(&KPManager::i18nManager);
    if (!i18n) return;
    // The change of language comes first, because the picture fetched next is that of the current
    // language.
    i18n->NextLanguages();
    SetImage(bLang, i18n->GetCurrentStrite());
}

}  // namespace Kappora::GameUtils
