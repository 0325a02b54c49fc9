#pragma once
#include "Menus/AMenu.h"

namespace Engine {
class Button;
class Animator;
class Transform;
class GameObject;
}  // namespace Engine

namespace Kappora {

class BIngredient;

// The ingredient shop: one product button per ingredient, and a rewarded advertisement worth
// REWARD_COINS coins.
class MenuShop : public AMenu {
    ENGINE_OBJECT(MenuShop, AMenu)

    static constexpr int REWARD_COINS = 3000;

    Engine::Ref<Engine::Button> bBack;
    Engine::Ref<Engine::Button> bRewarded;
    Engine::Ref<BIngredient> _pfBIngredient;
    Engine::Ref<Engine::Transform> _content;
    Engine::Ref<Engine::GameObject> _shop;
    Engine::Ref<Engine::Animator> _seller;

    void Display() override;
    void Hide() override;
    // Plays the seller's purchase animation.
    void Buying();
    // Makes the product buttons (once), so that the shop can be prepared before it first opens.
    void BuildProducts();
    // The rewarded advertisement's answer: the reward only when it was earned.
    static void OnRewarded(bool rewarded);

protected:
    void OnStart() override;

private:
    bool _built = false;
};

}  // namespace Kappora
