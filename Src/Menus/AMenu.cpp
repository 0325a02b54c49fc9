/*
 * Shows a screen by activating its object and hides it by deactivating the same object.
 */
#include "Menus/AMenu.h"

namespace Kappora {

ENGINE_REGISTER(AMenu)
void AMenu::Reflect(Engine::TypeBuilder<AMenu>&) {}

void AMenu::Display() { gameObject().SetActive(true); }

void AMenu::Hide() { gameObject().SetActive(false); }

}  // namespace Kappora
