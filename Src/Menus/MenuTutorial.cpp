#include "Menus/MenuTutorial.h"

#include "Framework/DataManager.h"

namespace Kappora {

ENGINE_REGISTER(MenuTutorial)
void MenuTutorial::Reflect(Engine::TypeBuilder<MenuTutorial>& t) {
    t.Field("look", &MenuTutorial::look)
        .Field("book", &MenuTutorial::book)
        .Field("ingredients", &MenuTutorial::ingredients)
        .Field("potion", &MenuTutorial::potion)
        .Field("mix", &MenuTutorial::mix)
        .Field("mixing", &MenuTutorial::mixing);
}

void MenuTutorial::OnStart() {
    AMenu::OnStart();
    if (DATAMANAGER->GetLevel() != 1) gameObject().SetActive(false);
}

}  // namespace Kappora
