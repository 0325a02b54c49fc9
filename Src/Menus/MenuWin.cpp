#include "Menus/MenuWin.h"

namespace Kappora {

// Skeleton until the widgets are in place.
ENGINE_REGISTER(MenuWin)
void MenuWin::Reflect(Engine::TypeBuilder<MenuWin>&) {}
void MenuWin::OnStart() { AMenu::OnStart(); }

}  // namespace Kappora
