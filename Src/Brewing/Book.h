/*
 * Holds a page index stepped by OnPrev and OnNext, and the two end angles from which each leaf's
 * position is worked out.
 */
#pragma once
#include <vector>

#include "Brewing/Interactable.h"
#include "Engine/Core/Math.h"

namespace Engine {
class Button;
}

namespace Kappora {

// The ingredient book: looking at it shows its page buttons; the buttons turn the leaves.
class Book : public Interactable {
    ENGINE_OBJECT(Book, Interactable)

    inline static const Engine::Vector3 POSITION_RIGHT{0, 0, -180};
    // A leaf turned over lies at 0 and one still to come at -180; small z offsets lift the leaves
    // beside the opening.
    inline static const Engine::Vector3 POSITION_LEFT{0, 0, 0};

    std::vector<Engine::Ref<Engine::Transform>> pages;
    Engine::Ref<Engine::GameObject> canvas;
    Engine::Ref<Engine::Button> bPrev;
    Engine::Ref<Engine::Button> bNext;

    void Select() override;
    void Unselect() override;
    void OnPrev();
    void OnNext();
    int current() const { return _current; }

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void PrevPage();
    void NextPage();
    void ShowTuto();
    void Turn(int leaf, const Engine::Vector3& angles);

    int _current = 0;
    // The page after the previous press; when it equals _current, the press changed nothing.
    int _last = 0;
    bool _firstSelect = true;
};

}  // namespace Kappora
