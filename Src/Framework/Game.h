#pragma once
#include "Engine/Core/Event.h"
#include "Framework/KPBehaviour.h"

namespace Kappora {

class MenuHome;
class MenuGame;
class MenuLose;
class MenuWin;
class MenuItemPicker;
class MenuShop;
class MenuComplete;
class MenuTutorial;
class Map;

// The game's state machine: it starts play at the first frame, builds the level map, and on each
// state entry tells its listeners and runs the entry's actions (player reset, services reports,
// menus, level advance).
class Game : public KPBehaviour {
    ENGINE_OBJECT(Game, KPBehaviour)

    enum class States { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };
    // Fired at every state entry, before the entry's own actions; the scene may attach listeners.
    using StateChangeEvent = Engine::AuthoredEvent<States>;

    States state() const { return _state; }
    // Runs the transition; writing the current state does nothing. Home goes on to Playing.
    void state(States value);

    StateChangeEvent& onStateChange() { return _onStateChange; }
    void onStateChange(StateChangeEvent value) { _onStateChange = std::move(value); }

    Engine::Ref<MenuHome> menuHome;
    Engine::Ref<MenuGame> menuGame;
    Engine::Ref<MenuLose> menuLose;
    Engine::Ref<MenuWin> menuWin;
    Engine::Ref<MenuItemPicker> menuItemPicker;
    Engine::Ref<MenuShop> menuShop;
    Engine::Ref<MenuComplete> menuComplete;
    Engine::Ref<MenuTutorial> tutorial;

    const Engine::Ref<Map>& map() const { return _map; }
    void map(Engine::Ref<Map> value) { _map = std::move(value); }

    // Replaces the level map by a fresh copy of the current level's map and resets the player.
    void Reset();
    // Queues the screens that follow a mix (the result, the shop) for preparation while it runs.
    void PrepareMenus();

protected:
    void OnStart() override;

private:
    void HideAllMenus();

    States _state = States::None;
    StateChangeEvent _onStateChange;
    Engine::Ref<Map> _map;
};

}  // namespace Kappora
