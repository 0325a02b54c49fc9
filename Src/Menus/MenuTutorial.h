#pragma once
#include <vector>

#include "Menus/AMenu.h"

namespace Kappora {

// Holder of the first level's tutorial hints. It is shown in a run that starts on level 1 until
// that level is over, and hidden otherwise; the hints are shown and hidden by the steps they
// explain.
class MenuTutorial : public AMenu {
    ENGINE_OBJECT(MenuTutorial, AMenu)

    Engine::Ref<Engine::GameObject> look;
    Engine::Ref<Engine::GameObject> book;
    Engine::Ref<Engine::GameObject> ingredients;
    Engine::Ref<Engine::GameObject> potion;
    Engine::Ref<Engine::GameObject> mix;
    Engine::Ref<Engine::GameObject> mixing;

    // The first level is over: every hint goes, and so does the holder, so that a step skipped
    // in the first level raises no hint later.
    void Finish();

protected:
    void OnStart() override;
    // A hint newly shown replaces the hints still shown from earlier steps (but the first one,
    // look), which would otherwise lie under it.
    void OnLateUpdate() override;

private:
    std::vector<Engine::Ref<Engine::GameObject>> Hints() const { return {look, book, ingredients, potion, mix, mixing}; }
    std::vector<bool> _shown;  // each hint's visibility at the end of the last frame
};

}  // namespace Kappora
