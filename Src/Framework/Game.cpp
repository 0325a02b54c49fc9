/*
 * Drives the game through its states and owns the current level map. A state write fires the
 * listeners, then runs that state's actions on the player, the services, the menus and the stored
 * level. OnStart enters Home, which runs on into Playing, and then Reset builds the map. The menus
 * and managers are checked before use, so a scene without some of them still runs.
 */
#include "Framework/Game.h"

#include "Brewing/MenuItemPicker.h"
#include "Brewing/MenuShop.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/UI/UIPreparer.h"
#include "Framework/DataManager.h"
#include "Framework/Map.h"
#include "Framework/ResourcesManager.h"
#include "GameUtils/KPManager.h"
#include "Menus/MenuComplete.h"
#include "Menus/MenuGame.h"
#include "Menus/MenuHome.h"
#include "Menus/MenuLose.h"
#include "Menus/MenuTutorial.h"
#include "Menus/MenuWin.h"
#include "Player/Player.h"

namespace Kappora {

ENGINE_REGISTER(Game)
void Game::Reflect(Engine::TypeBuilder<Game>& t) {
    t.Enum<States>({{"None", States::None}, {"Home", States::Home}, {"Playing", States::Playing}, {"Lose", States::Lose}, {"Win", States::Win}});
    t.Field("onStateChange", &Game::_onStateChange)
        .Field("menuHome", &Game::menuHome)
        .Field("menuGame", &Game::menuGame)
        .Field("menuLose", &Game::menuLose)
        .Field("menuWin", &Game::menuWin)
        .Field("menuItemPicker", &Game::menuItemPicker)
        .Field("menuShop", &Game::menuShop)
        .Field("menuComplete", &Game::menuComplete)
        .Field("tutorial", &Game::tutorial);
}

void Game::state(States value) {
    // Loops because Home changes value to Playing: from None, one write of Home fires the event
    // twice, first with Home, then with Playing. The new state is stored before the event, so
    // listeners that read state() already see it.
    while (value != _state) {
        _state = value;
        _onStateChange.Invoke(value);
        switch (value) {
            case States::Home:
                if (PLAYER) PLAYER->Reset();
                value = States::Playing;
                break;
            case States::Playing:
                if (KPMANAGER && DATAMANAGER) KPMANAGER->OnGameStarted(DATAMANAGER->GetLevel());
                // Hiding comes first, because menuGame is among the menus hidden.
                HideAllMenus();
                if (menuGame) menuGame->Display();
                return;
            case States::Lose:
                // The result is reported before NextLevel, while the stored level is still the one
                // just played. Win keeps the same order.
                if (KPMANAGER) KPMANAGER->OnGameFinished(false, 0.0f);
                if (DATAMANAGER) DATAMANAGER->NextLevel();
                return;
            case States::Win:
                if (RESOURCESMANAGER) RESOURCESMANAGER->mapLast(nullptr);
                if (KPMANAGER) KPMANAGER->OnGameFinished(true, 0.0f);
                if (DATAMANAGER) DATAMANAGER->NextLevel();
                return;
            case States::None:
                return;
        }
    }
}

void Game::OnStart() {
    KPBehaviour::OnStart();
    // Home and Playing are both entered before Reset runs, so their listeners are called before
    // the level map is built here.
    if (GAME) GAME->state(States::Home);
    Reset();
}

void Game::Reset() {
    if (_map) Engine::Destroy(&_map->gameObject());
    // Without a manager or a map to copy, _map ends up empty and the player is still reset. The
    // copy is made under this object's transform; the chosen original is not kept.
    Engine::Ref<Map> chosen = RESOURCESMANAGER ? RESOURCESMANAGER->GetMap() : Engine::Ref<Map>();
    _map = chosen ? Engine::Ref<Map>(Engine::Instantiate(*chosen, &transform())) : Engine::Ref<Map>();
    if (PLAYER) PLAYER->Reset();
}

void Game::PrepareMenus() {
    // The screens a mix leads to (the result, then the shop), made ready while the mix runs, so
    // that neither stalls its first frame decoding pictures and making texts. Not earlier: what
    // is ready is held, and a level that is only looked at should not hold screens it never shows.
    auto& preparer = Engine::Runtime::Current().Service<Engine::UIPreparer>();
    constexpr int AfterMixStart = 20;  // past the frames of the move to the cauldron
    if (menuComplete) preparer.Prepare(menuComplete->gameObject(), AfterMixStart);
    if (menuShop) {
        // Products are built before the shop is queued, so that they are there for the preparer.
        menuShop->BuildProducts();
        preparer.Prepare(menuShop->gameObject(), AfterMixStart);
    }
}

void Game::HideAllMenus() {
    if (menuHome) menuHome->Hide();
    if (menuGame) menuGame->Hide();
    if (menuLose) menuLose->Hide();
    if (menuWin) menuWin->Hide();
    if (menuItemPicker) menuItemPicker->Hide();
    if (menuShop) menuShop->Hide();
    if (menuComplete) menuComplete->Hide();
}

}  // namespace Kappora
