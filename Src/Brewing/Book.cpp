/*
 * Turns the leaves of a book by rotating them about z, and shows the page buttons while the book
 * is selected. OnPrev and OnNext move _current within the pages and compare it with _last, so a
 * press at either end turns nothing. The first selection also moves the tutorial on from the book
 * to the ingredients.
 */
#include "Brewing/Book.h"

#include <algorithm>

#include "Engine/Tween/Tween.h"
#include "Engine/UI/Button.h"
#include "Framework/Game.h"
#include "Menus/MenuTutorial.h"

namespace Kappora {

ENGINE_REGISTER(Book)
void Book::Reflect(Engine::TypeBuilder<Book>& t) {
    t.Field("pages", &Book::pages).Field("canvas", &Book::canvas).Field("bPrev", &Book::bPrev).Field("bNext", &Book::bNext);
}

void Book::OnCreate() {
    Interactable::OnCreate();
    if (canvas) canvas->SetActive(false);
    _firstSelect = true;
}

void Book::OnStart() {
    Interactable::OnStart();
    _current = _last = 0;
    Engine::Ref<Book> self(this);
    if (bPrev)
        bPrev->onClick.AddListener([self] {
            if (self) self->OnPrev();
        });
    if (bNext)
        bNext->onClick.AddListener([self] {
            if (self) self->OnNext();
        });
}

void Book::OnPrev() {
    _current = std::max(0, _current - 1);
    if (_current != _last) PrevPage();
    _last = _current;
}

void Book::OnNext() {
    _current = std::min(static_cast<int>(pages.size()) - 1, _current + 1);
    // With no pages the upper bound is -1; going back to 0 matches _last, so nothing turns.
    if (_current < 0) _current = 0;
    if (_current != _last) NextPage();
    _last = _current;
}

void Book::Turn(int leaf, const Engine::Vector3& angles) {
    // Callers pass c + 1 without a check, and on the last page that leaf does not exist.
    if (leaf < 0 || leaf >= static_cast<int>(pages.size()) || !pages[leaf]) return;
    Engine::Transform& page = *pages[leaf];
    // Quick presses can reach a leaf that is still turning; two tweens would fight over its angle.
    Engine::Tween::Kill(&page);
    Engine::Tween::LocalRotate(page, angles, 0.25f).SetEase(Engine::Ease::Linear);
}

void Book::NextPage() {
    // From page 0 to 1, leaf 0 goes to 0 degrees, leaf 1 to -2 and leaf 2 to -165.
    const int c = _current;
    if (c > 0) Turn(c - 1, POSITION_LEFT);
    Turn(c, POSITION_LEFT + Engine::Vector3{0, 0, -2});
    Turn(c + 1, POSITION_RIGHT + Engine::Vector3{0, 0, 15});
}

void Book::PrevPage() {
    const int c = _current;
    if (c > 0) Turn(c - 1, POSITION_LEFT + Engine::Vector3{0, 0, -2});
    Turn(c, POSITION_RIGHT + Engine::Vector3{0, 0, 15});
    Turn(c + 1, POSITION_RIGHT);
}

void Book::Select() {
    Interactable::Select();
    if (canvas) canvas->SetActive(true);
    if (_firstSelect) ShowTuto();
}

void Book::Unselect() {
    Interactable::Unselect();
    if (canvas) canvas->SetActive(false);
    if (GAME && GAME->tutorial && GAME->tutorial->ingredients) GAME->tutorial->ingredients->SetActive(false);
}

void Book::ShowTuto() {
    // Cleared before the delay, so selecting the book again within the half second does not queue
    // the hint twice.
    _firstSelect = false;
    InvokeCallback(0.5f, [] {
        if (!GAME || !GAME->tutorial) return;
        if (GAME->tutorial->book) GAME->tutorial->book->SetActive(false);
        if (GAME->tutorial->ingredients) GAME->tutorial->ingredients->SetActive(true);
    });
}

}  // namespace Kappora
