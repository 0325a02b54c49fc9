/*
 * Runs the ingredient shop screen: OnStart wires the two buttons and fills the list with products,
 * Display opens the shop over the game menu, and Hide closes it again, going through the same
 * steps in the same order. Both directions touch the shared GAME, PLAYER and CROSSPROMO objects,
 * and each is checked first, so a missing one just skips its step.
 */
#include "Brewing/MenuShop.h"

#include "Brewing/BIngredient.h"
#include "Brewing/ItemsHandler.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/UI/Button.h"
#include "Framework/CoinModule.h"
#include "Framework/GameAudio.h"
#include "Framework/Game.h"
#include "GameUtils/Ads.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/KPManager.h"
#include "Menus/MenuGame.h"
#include "Player/Player.h"

namespace Kappora {

ENGINE_REGISTER(MenuShop)
void MenuShop::Reflect(Engine::TypeBuilder<MenuShop>& t) {
    t.Field("bBack", &MenuShop::bBack)
        .Field("bRewarded", &MenuShop::bRewarded)
        .Field("_pfBIngredient", &MenuShop::_pfBIngredient)
        .Field("_content", &MenuShop::_content)
        .Field("_shop", &MenuShop::_shop)
        .Field("_seller", &MenuShop::_seller);
}

void MenuShop::OnStart() {
    AMenu::OnStart();
    // The back listener captures this reference and tests it on each click instead of holding a
    // bare this.
    Engine::Ref<MenuShop> self(this);
    if (bBack)
        bBack->onClick.AddListener([self] {
            if (self) self->Hide();
        });
    if (bRewarded)
        bRewarded->onClick.AddListener([] {
            if (KPMANAGER && KPMANAGER->adsManager()) KPMANAGER->adsManager()->ShowRewarded(&MenuShop::OnRewarded);
        });
    BuildProducts();
}

void MenuShop::BuildProducts() {
    // Without a template it returns before _built is set, so a later call can still fill the list.
    if (_built || !_pfBIngredient) return;
    _built = true;
    for (const auto& item : ItemsHandler::GetItems()) {
        if (!item) continue;
        BIngredient* product = Engine::Instantiate(*_pfBIngredient, _content.get());
        if (product) product->Setup(item);
    }
}

// Static and free of menu state, so the answer needs no open menu. True adds 3000 coins, false
// adds nothing.
void MenuShop::OnRewarded(bool rewarded) {
    if (rewarded) CoinModule::AddCoins(REWARD_COINS);
}

void MenuShop::Display() {
    AMenu::Display();
    // The cross-promotion box shows itself over the open shop.
    if (GameUtils::BaseManager::CROSSPROMO) GameUtils::BaseManager::CROSSPROMO->Show();
    if (_shop) _shop->SetActive(true);
    if (GAME && GAME->menuGame) GAME->menuGame->Hide();
    if (PLAYER) PLAYER->EnterShopPos(0.25f);
}

void MenuShop::Hide() {
    // Read before AMenu::Hide runs, so that hiding a menu that was not open leaves the
    // cross-promotion box alone.
    const bool wasOpen = gameObject().activeSelf();
    AMenu::Hide();
    if (wasOpen && GameUtils::BaseManager::CROSSPROMO) GameUtils::BaseManager::CROSSPROMO->Hide();
    if (_shop) _shop->SetActive(false);
    if (GAME && GAME->menuGame) GAME->menuGame->Display();
    if (PLAYER) PLAYER->ResetCharacterTransform(0.0f);
}

void MenuShop::Buying() {
    GameAudio::Play(GameAudio::Sound_e::Purchase);
    if (_seller) _seller->SetTrigger("Buy");
}

}  // namespace Kappora
