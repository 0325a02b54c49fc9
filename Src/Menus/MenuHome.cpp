#include "Menus/MenuHome.h"

namespace Kappora {

// Skeleton until the widgets are in place.
ENGINE_REGISTER(MenuHome)
void MenuHome::Reflect(Engine::TypeBuilder<MenuHome>&) {}
void MenuHome::OnStart() { AMenu::OnStart(); }

}  // namespace Kappora
namespace Kappora {
void MenuHome::OnUpdate() { AMenu::OnUpdate(); }
void MenuHome::OnLateUpdate() { AMenu::OnLateUpdate(); }
}  // namespace Kappora
