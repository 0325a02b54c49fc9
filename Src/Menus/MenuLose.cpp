#include "Menus/MenuLose.h"

namespace Kappora {

// Skeleton until the widgets are in place.
ENGINE_REGISTER(MenuLose)
void MenuLose::Reflect(Engine::TypeBuilder<MenuLose>&) {}
void MenuLose::OnStart() { AMenu::OnStart(); }

}  // namespace Kappora
