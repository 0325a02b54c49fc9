#include "Menus/MenuGame.h"

#include "Brewing/MenuItemPicker.h"
#include "Brewing/MenuShop.h"
#include "Engine/UI/Button.h"
#include "Framework/DataManager.h"
#include "Framework/Game.h"
#include "Menus/MenuComplete.h"
#include "Menus/ServiceCalls.h"
#include "Player/Player.h"

namespace Kappora {

ENGINE_REGISTER(MenuGame)
void MenuGame::Reflect(Engine::TypeBuilder<MenuGame>& t) {
    t.Field("bSetting", &MenuGame::bSetting).Field("bShop", &MenuGame::bShop).Field("bMix", &MenuGame::bMix).Field("counter", &MenuGame::counter);
}

void MenuGame::OnStart() {
    AMenu::OnStart();
    if (bSetting) bSetting->onClick.AddListener([] { ServiceCalls::ShowSettings(); });
    if (bShop)
        bShop->onClick.AddListener([] {
            if (ShopAvailable() && GAME && GAME->menuShop) GAME->menuShop->Display();
        });
    if (bMix)
        bMix->onClick.AddListener([this] {
            if (bMix) bMix->gameObject().SetActive(false);
            if (PLAYER) PLAYER->ChangeControlToMix();
            ShowShopButton();
        });
}

void MenuGame::OnUpdate() {
    AMenu::OnUpdate();
    ShowShopButton();
}

// From the mix press until the mix ends the view belongs to the cauldron: the shop would hide the
// countdown and take the view away while the spent ingredients wait for a mix that never starts.
bool MenuGame::ShopAvailable() { return !PLAYER || PLAYER->controlFps(); }

void MenuGame::ShowShopButton() {
    if (bShop && bShop->gameObject().activeSelf() != ShopAvailable()) bShop->gameObject().SetActive(ShopAvailable());
}

void MenuGame::Display() {
    // The shop that follows a level-complete screen was just closed: the next level begins.
    if (GAME && GAME->menuComplete && GAME->menuComplete->TakeNextLevel()) {
        StartNextLevel();
        return;
    }
    AMenu::Display();
    if (counter) counter->SetActive(false);
    if (bMix) bMix->gameObject().SetActive(false);
    if (GAME && GAME->menuItemPicker) GAME->menuItemPicker->Hide();
    if (GAME && GAME->state() == Game::States::Playing && DATAMANAGER) _levelPlayed = DATAMANAGER->GetLevel();
}

// Home leads on to Playing (so that the next result is again a transition that advances the
// level and is reported, and this screen is shown again); then a fresh map is built.
void MenuGame::StartNextLevel() {
    GAME->state(Game::States::Home);
    GAME->Reset();
}

}  // namespace Kappora
