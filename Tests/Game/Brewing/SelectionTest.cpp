/*
 * Checks how things react to being looked at or first shown: a shelf ingredient that grows, the
 * mix hint, a new potion bottle and a blinking warning image. The tests set state, let frames pass
 * at 60 a second and read scales, colours or active flags. Several depend on what is set before an
 * object's first frame, since values are taken over at start-up.
 */
#include "Brewing/IDanger.h"
#include "BrewingFixture.h"
#include "Engine/Render/LiquidBottle.h"
#include "Engine/Render/LiquidVolume.h"
#include "Engine/Scene/Instantiate.h"
#include "Menus/MenuTutorial.h"

namespace Kappora {
namespace {

class SelectionTest : public Testing::BrewingFixture {};

TEST_F(SelectionTest, SelectingAnIngredientGrowsItAndOpensThePickerForIt) {
    auto* name = Engine::GameObject::Create("Name")->AddComponent<Engine::Text>();
    game().menuItemPicker->tItemName = Engine::Ref<Engine::Text>(name);
    Item& gem = *items[2];
    gem.Select();
    EXPECT_TRUE(game().menuItemPicker->gameObject().activeSelf());
    EXPECT_EQ(game().menuItemPicker->item().get(), &gem);
    EXPECT_EQ(name->text(), "Gem");
    Frames(30);
    EXPECT_NEAR(gem.transform().localScale().x, 1.2f, 1e-3f);
    gem.Unselect();
    EXPECT_FALSE(game().menuItemPicker->gameObject().activeSelf());
    Frames(6);
    // Six frames are 0.1 s, so the shrinking is caught part-way. Selecting again must continue
    // from this scale; a jump to either end would show as a large step after one frame.
    const float shrinking = gem.transform().localScale().x;
    gem.Select();  // stops the unselect animation and grows from where it stands
    Frames(1);
    EXPECT_GT(gem.transform().localScale().x, 1.0f);
    EXPECT_LT(std::fabs(gem.transform().localScale().x - shrinking), 0.2f);
}

TEST_F(SelectionTest, TheThirdDropRaisesTheMixHintOncePerCauldron) {
    auto* mix = Engine::GameObject::Create("MixHint");
    mix->SetActive(false);
    game().tutorial->mix = Engine::Ref<Engine::GameObject>(mix);
    // The same ingredient is dropped each time: the hint goes by the number of units, not by their
    // variety.
    for (int i = 0; i < 2; ++i) cauldron->AddIngredient(Engine::Ref<Item>(items[0]));
    EXPECT_FALSE(mix->activeSelf());
    cauldron->AddIngredient(Engine::Ref<Item>(items[0]));
    EXPECT_TRUE(mix->activeSelf());
    cauldron->Select();
    EXPECT_FALSE(mix->activeSelf()) << "looking at the cauldron hides it";
    // A reset empties the cauldron but does not bring the hint back, so three more drops leave it
    // hidden.
    cauldron->Reset();
    for (int i = 0; i < 3; ++i) cauldron->AddIngredient(Engine::Ref<Item>(items[0]));
    EXPECT_FALSE(mix->activeSelf());
}

// Nothing sets this potion's values, so its defaults, level 0.5 and black, are what reach the
// liquid. Code that creates a potion has to set its level before the first frame, because a later
// change stays in the potion.
TEST_F(SelectionTest, APotionShowsItsColourAndLevelOnceAtItsFirstFrame) {
    auto bottle = Engine::Resources::Current().Load<Engine::Template>("Fx/Bottle");
    ASSERT_TRUE(bottle);
    Potion* potion = Engine::Instantiate(*bottle->root(), nullptr)->GetComponent<Potion>();
    Frames(1);
    auto* volume = potion->GetComponentInChildren<Engine::LiquidVolume>(true);
    EXPECT_FLOAT_EQ(volume->level(), 0.5f);
    EXPECT_EQ(potion->GetComponent<Engine::LiquidBottle>()->color(), (Engine::Color{0, 0, 0, 1}));
    potion->percent(0.9f);
    Frames(1);
    EXPECT_FLOAT_EQ(volume->level(), 0.5f) << "later changes are not passed on";
}

TEST_F(SelectionTest, ABlinkingImageFadesOutAndBackInItsTime) {
    Engine::GameObject* object = Engine::GameObject::Create("Warning");
    // The object is kept inactive while it is put together, so that the fade time is set before
    // the component starts.
    object->SetActive(false);
    auto* image = object->AddComponent<Engine::Image>();
    object->AddComponent<IDanger>()->time = 0.5f;
    object->SetActive(true);
    Frames(1);  // start-up
    // Half a second is 30 frames: alpha goes from 1 to 0 in the first 30 and back to 1 in the
    // next.
    Frames(30);
    EXPECT_NEAR(image->color().a, 0.0f, 0.05f);
    Frames(30);
    EXPECT_NEAR(image->color().a, 1.0f, 0.05f);
}

}  // namespace
}  // namespace Kappora
