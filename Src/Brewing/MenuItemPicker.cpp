/*
 * Fills the ingredient panel and handles its add button. Setup takes the ingredient and copies its
 * stock into a local count; each press passes a unit to the cauldron, animates the local count
 * down and lowers the stored stock by one. The local count, not the store, decides between the
 * button and the out-of-stock notice, so the two must drop together.
 */
#include "Brewing/MenuItemPicker.h"

#include "Brewing/Cauldron.h"
#include "Brewing/Effect.h"
#include "Brewing/Item.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/Image.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Player/Player.h"

namespace Kappora {

ENGINE_REGISTER(MenuItemPicker)
void MenuItemPicker::Reflect(Engine::TypeBuilder<MenuItemPicker>& t) {
    t.Field("tItemName", &MenuItemPicker::tItemName)
        .Field("tTotalAmmount", &MenuItemPicker::tTotalAmmount)
        .Field("bAdd", &MenuItemPicker::bAdd)
        .Field("iEffects", &MenuItemPicker::iEffects)
        .Field("outOfStock", &MenuItemPicker::outOfStock);
}

void MenuItemPicker::OnStart() {
    AMenu::OnStart();
    // Has to be read before the first count animation turns the text red, as it is the colour each
    // later reset returns to.
    if (tTotalAmmount) _baseColor = tTotalAmmount->color();
    if (bAdd) {
        Engine::Ref<MenuItemPicker> self(this);
        bAdd->onClick.AddListener([self] {
            if (self) self->OnAdd();
        });
    }
}

void MenuItemPicker::Setup(Engine::Ref<Item> item) {
    _item = std::move(item);
    _totalAmount = _item ? _item->GetAmount() : 0;
    if (tItemName && _item) tItemName->text(_item->data.name);
    if (tTotalAmmount) {
        // A count still running for the previous ingredient would write its number over this one.
        if (Engine::Tween::Kill(tTotalAmmount.get()) > 0) tTotalAmmount->color(_baseColor);
        tTotalAmmount->text(std::to_string(_totalAmount));
    }
    // The conditional yields a temporary copy, which the const reference keeps alive until the
    // function ends. With no item the list is empty, so the error message below cannot reach a
    // null item.
    const auto& effects = _item ? _item->data.effects : std::vector<std::shared_ptr<Effect>>{};
    if (effects.size() > iEffects.size())
        Engine::Log::Error("[MenuItemPicker] " + gameObject().path() + ": " + _item->data.name + " has " + std::to_string(effects.size()) +
                           " effects but the card has " + std::to_string(iEffects.size()) + " slots in iEffects");
    for (size_t i = 0; i < iEffects.size(); ++i) {
        if (!iEffects[i]) continue;
        // An effect without an icon hides its slot too; later effects keep their own slots and do
        // not move up.
        const bool used = i < effects.size() && effects[i] && effects[i]->sprite;
        if (used) iEffects[i]->sprite(effects[i]->sprite);
        iEffects[i]->gameObject().SetActive(used);
    }
    ShowAdd();
}

void MenuItemPicker::OnAdd() {
    if (!_item) return;
    if (PLAYER && PLAYER->caulron) PLAYER->caulron->AddIngredient(_item);
    AnimateRemove();
    _item->Add(-1);
    // Must follow AnimateRemove, which lowers the local count: with one unit left it goes from 1
    // to 0, so the button hides and the notice appears.
    ShowAdd();
}

void MenuItemPicker::ShowAdd() {
    if (bAdd) bAdd->gameObject().SetActive(_totalAmount > 0);
    if (outOfStock) outOfStock->SetActive(_item && _totalAmount <= 0);
}

void MenuItemPicker::AnimateRemove() {
    if (!tTotalAmmount) {
        --_totalAmount;
        return;
    }
    Engine::Text* text = tTotalAmmount.get();
    // A quick second press finds the last animation still running. Stopping it and restoring
    // colour and number first lets the new one start clean: at 5 the text snaps to 5, then runs to
    // 4.
    Engine::Tween::Kill(text);
    text->color(_baseColor);
    text->text(std::to_string(_totalAmount));
    --_totalAmount;
    const auto getColor = [text] { return text->color(); };
    const auto setColor = [text](Engine::Color c) { text->color(c); };
    // The text is red after 0.25 s, holds until the delayed tween below begins at 0.5 s, and has
    // its own colour back at 1 s.
    Engine::Tween::To<Engine::Color>(getColor, setColor, Engine::Color{1, 0, 0, 1}, 0.25f, text).SetEase(Engine::Ease::Linear);
    // Tagged with the text like both colour tweens, so one Kill stops the three of them, here and
    // in Setup.
    Engine::Tween::Text([text] { return text->text(); }, [text](const std::string& s) { text->text(s); },
                        std::to_string(_totalAmount), 0.25f, text)
        .SetEase(Engine::Ease::Linear);
    Engine::Tween::To<Engine::Color>(getColor, setColor, _baseColor, 0.5f, text).SetDelay(0.5f).SetEase(Engine::Ease::Linear);
}

}  // namespace Kappora
