/*
 * Wires the home buttons to the services and starts the game once the interstitial's continuation
 * runs. Its per-frame updates refresh the remove-ads button and the connection check, and both
 * pause while an advertisement is on screen.
 */
#include "Menus/MenuHome.h"

#include "Engine/UI/Button.h"
#include "Framework/Game.h"
#include "Menus/ServiceCalls.h"

namespace Kappora {

ENGINE_REGISTER(MenuHome)
void MenuHome::Reflect(Engine::TypeBuilder<MenuHome>& t) {
    t.Field("bPlay", &MenuHome::bPlay).Field("bSetting", &MenuHome::bSetting).Field("bRemoveAds", &MenuHome::bRemoveAds);
}

void MenuHome::OnStart() {
    AMenu::OnStart();
    if (bPlay)
        bPlay->onClick.AddListener([] {
            ServiceCalls::ShowInterstitial([] {
                // GAME is tested here and not at the press, because the continuation may run
                // later.
                if (GAME) GAME->state(Game::States::Playing);
            });
        });
    if (bSetting) bSetting->onClick.AddListener([] { ServiceCalls::ShowSettings(); });
    if (bRemoveAds) bRemoveAds->onClick.AddListener([] { ServiceCalls::BuyRemoveAds(); });
}

void MenuHome::OnUpdate() {
    AMenu::OnUpdate();
    // While an advertisement is visible the button keeps its last state.
    if (ServiceCalls::AdvertisementVisible() || !bRemoveAds) return;
    bRemoveAds->gameObject().SetActive(ServiceCalls::CanRemoveAds());
}

void MenuHome::OnLateUpdate() {
    AMenu::OnLateUpdate();
    if (!ServiceCalls::AdvertisementVisible()) ServiceCalls::CheckInternet();
}

}  // namespace Kappora
