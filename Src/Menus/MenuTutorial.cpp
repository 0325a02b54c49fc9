/*
 * Keeps the tutorial hints from piling up by comparing their visibility with that of the previous
 * frame, and retires them together when the level is over.
 */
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
    // The level is read once, at the start; a later level change does not bring the holder back.
    if (DATAMANAGER->GetLevel() != 1) gameObject().SetActive(false);
}

void MenuTutorial::OnLateUpdate() {
    AMenu::OnLateUpdate();
    const auto hints = Hints();
    std::vector<bool> shown(hints.size());
    for (size_t i = 0; i < hints.size(); ++i) shown[i] = hints[i] && hints[i]->activeSelf();
    // On the first pass _shown is still empty, so there is nothing to compare and the state is
    // just recorded.
    if (_shown.size() == hints.size()) {
        for (size_t i = 0; i < hints.size(); ++i) {
            if (!shown[i] || _shown[i]) continue;
            // If potion was visible last frame and mix appears now, potion is hidden. Two hints
            // that appear in the same frame both stay.
            for (size_t j = 0; j < hints.size(); ++j)
                if (j != i && shown[j] && _shown[j] && hints[j] != look) {
                    hints[j]->SetActive(false);
                    shown[j] = false;
                }
        }
    }
    _shown = std::move(shown);
}

void MenuTutorial::Finish() {
    for (const auto& hint : {look, book, ingredients, potion, mix, mixing})
        if (hint) hint->SetActive(false);
    Hide();
}

}  // namespace Kappora
