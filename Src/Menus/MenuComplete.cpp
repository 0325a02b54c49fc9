#include "Menus/MenuComplete.h"

namespace Kappora {

// Skeleton until the widgets and the brewing screens are in place.
ENGINE_REGISTER(MenuComplete)
void MenuComplete::Reflect(Engine::TypeBuilder<MenuComplete>&) {}
MenuComplete::Band MenuComplete::IncomeBand(int) { return {0, 0}; }
void MenuComplete::OnStart() { AMenu::OnStart(); }
void MenuComplete::Display() { AMenu::Display(); }
void MenuComplete::OnRewarded(bool) {}
void MenuComplete::AnimateIncome(int, float) {}
void MenuComplete::Leave() {}
bool MenuComplete::TakeNextLevel() { return false; }

}  // namespace Kappora
