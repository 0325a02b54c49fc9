#include "Menus/MenuGame.h"

namespace Kappora {

// Skeleton until the widgets and the brewing screens are in place.
ENGINE_REGISTER(MenuGame)
void MenuGame::Reflect(Engine::TypeBuilder<MenuGame>& t) { t.Field("counter", &MenuGame::counter); }
void MenuGame::OnStart() { AMenu::OnStart(); }
void MenuGame::Display() { AMenu::Display(); }
void MenuGame::StartNextLevel() {}

}  // namespace Kappora
