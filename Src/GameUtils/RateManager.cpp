/*
 * Connects the game's events to the rate popup package: the first frame supplies texts and store
 * identifiers, and a won game requests the popup. The settings flag guards the identifiers and the
 * request after a game, but not a direct call to Show.
 */
#include "GameUtils/RateManager.h"

#include "Engine/Device/Application.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Sdk/DesktopRatePopup.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/KPManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(RateManager)
void RateManager::Reflect(Engine::TypeBuilder<RateManager>&) {}

namespace {
// Also proves that the manager and its settings exist, which lets OnStart dereference both without
// a further test.
bool Enabled() { return BaseManager::KPMANAGER && BaseManager::KPMANAGER->kpConfig && BaseManager::KPMANAGER->kpConfig->RateBoxShow; }
}  // namespace

void RateManager::OnStart() {
    BaseManager::OnStart();
    // The desktop's popup speaks the player's language.
    if (auto* desktop = dynamic_cast<Engine::DesktopRatePopup*>(&Engine::RatePopup::Current()))
        desktop->labels([](const std::string& key) {
            // Looked up at each call, so a text falls back to its key only while there is no
            // language service.
            const I18nManager* i18n = KPMANAGER ? KPMANAGER->i18nManager().get() : nullptr;
            return i18n ? i18n->GetString(key) : key;
        });
    if (Enabled()) Engine::RatePopup::Current().SetStoreIds(KPMANAGER->kpConfig->appleId, Engine::Application::identifier());
}

bool RateManager::IsShow() const {
    // Without a popup object the answer is false.
    const Engine::GameObject* popup = Engine::RatePopup::Current().popup();
    return popup && popup->activeInHierarchy();
}

void RateManager::Show(bool force) {
    Engine::RatePopup& package = Engine::RatePopup::Current();
    if (force) package.ForceShowPopup();
    else package.ShowPopup();
}

void RateManager::OnGameFinished(bool levelComplete) {
    if (Enabled() && levelComplete) Show(false);
}

}  // namespace Kappora::GameUtils
