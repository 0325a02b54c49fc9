// A whole level played through the same input as a person: aim by dragging, drop ingredients
// from the picker, press mix, stir in circles, serve the customer, take the income, close the
// shop, and the next level begins.
#include <cmath>

#include "Brewing/Cauldron.h"
#include "Brewing/Item.h"
#include "Brewing/MenuItemPicker.h"
#include "Brewing/MenuShop.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Framework/CoinModule.h"
#include "Game/Customers/ShopFixture.h"
#include "Menus/MenuComplete.h"
#include "Menus/MenuGame.h"

namespace Kappora::Testing {
namespace {

// The camera starts at (0, 6, -6) looking 20 degrees down. Ingredient A stands on that view
// line; B where the view looks after turning 30 degrees right; the cauldron at the origin, seen
// 45 degrees down straight ahead. Together A and B carry every effect unlocked at level 1.
std::string LevelObjects() {
    const Engine::Vector3 eye{0, 6, -6};
    const Engine::Vector3 a = eye + Engine::Math::Euler(20, 0, 0) * Engine::Math::Forward * 10.0f;
    const Engine::Vector3 b = eye + Engine::Math::Euler(20, 30, 0) * Engine::Math::Forward * 10.0f;
    auto at = [](const Engine::Vector3& p) {
        return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
    };
    return R"(
  {"name": "Cauldron", "id": "cauldron", "layer": 8, "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2]}},
     {"type": "Cauldron", "fields": {"_selectScale": [1.1, 1.1, 1.1], "_iFillMix": {"ref": "fill", "component": "Image"},
        "_mixUI": {"ref": "mixUI"}, "_limitParent": {"ref": "gauge"}, "_potions": [{"template": "Potions/Bottle"}]}}],
   "children": [{"name": "MixUI", "id": "mixUI", "active": false, "children": [{"name": "Fill", "id": "fill", "components": [{"type": "Image"}]}]},
                {"name": "Gauge", "id": "gauge", "active": false}]},
  {"name": "IngredientA", "layer": 8, "transform": {"position": )" + at(a) + R"(}, "components": [{"type": "BoxCollider"},
     {"type": "Item", "fields": {"_selectScale": [1.2, 1.2, 1.2], "isStarter": true, "color": [1, 0, 0, 1],
        "data": {"name": "Toadstool", "effects": ["Effects/ForcePos", "Effects/SlimNeg"]}}}]},
  {"name": "IngredientB", "layer": 8, "transform": {"position": )" + at(b) + R"(}, "components": [{"type": "BoxCollider"},
     {"type": "Item", "fields": {"_selectScale": [1.2, 1.2, 1.2], "isStarter": true, "color": [0, 0, 1, 1],
        "data": {"name": "Moonleaf", "effects": ["Effects/AgilityNone", "Effects/IntelPos"]}}}]},
)";
}

class LevelTest : public ShopFixture {
protected:
    LevelTest() { content.Write("Potions/Bottle.template.json", R"({"name": "Bottle", "components": [{"type": "Potion"}]})"); }
    Engine::Vector2 centre() { return {624, 1344}; }
    Cauldron& cauldron() { return *player().caulron; }
    MenuItemPicker& picker() { return *game().menuItemPicker; }
    // Circles the finger around the screen centre for `seconds`, six degrees a frame.
    void Stir(double seconds) {
        auto point = [&](int i) {
            const float a = i * 6.0f * Engine::Math::Deg2Rad;
            return centre() + Engine::Vector2(std::cos(a), std::sin(a)) * 300.0f;
        };
        input().Inject({Engine::PointerEvent::Kind::Down, point(0)});
        Frames(1);
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 1; i <= frames; ++i) {
            input().Inject({Engine::PointerEvent::Kind::Move, point(i)});
            Frames(1);
        }
        input().Inject({Engine::PointerEvent::Kind::Up, point(frames)});
        Frames(1);
    }
};

TEST_F(LevelTest, FromTheFirstOrderToTheNextLevel) {
    Load(kAllEffects, LevelObjects(), R"({"ref": "cauldron", "component": "Cauldron"})");
    Frames(1);
    Client& customer = *queue().current();
    ASSERT_EQ(customer.desiredEffects.size(), 3u);
    EXPECT_EQ(game().state(), Game::States::Playing);

    // Looking at A opens the picker: two units of it.
    Frames(1);
    ASSERT_TRUE(picker().gameObject().activeSelf());
    EXPECT_EQ(picker().tItemName->text(), "Toadstool");
    picker().bAdd->Click();
    picker().bAdd->Click();

    // Turn right to B: one unit.
    Drag(centre(), centre() + Engine::Vector2(330, 0), 11);
    ASSERT_TRUE(picker().gameObject().activeSelf());
    EXPECT_EQ(picker().tItemName->text(), "Moonleaf");
    picker().bAdd->Click();
    EXPECT_EQ(cauldron().ingredients().size(), 3u);

    // Down to the cauldron: the picker goes, the mix button comes.
    Drag(centre(), centre() + Engine::Vector2(-330, -275), 11);
    EXPECT_FALSE(picker().gameObject().activeSelf());
    Engine::Button& mix = *game().menuGame->bMix;
    ASSERT_TRUE(mix.gameObject().activeSelf());
    mix.Click();
    Seconds(0.6);
    ASSERT_TRUE(game().menuGame->counter->activeSelf());
    EXPECT_FALSE(cauldron().start());
    Seconds(1.0);  // the countdown's end starts the mix
    ASSERT_TRUE(cauldron().start());

    // Stir through the whole mix; the view comes back and the potion is made and scored.
    Stir(6.0);
    Seconds(0.6);
    EXPECT_FALSE(cauldron().start());
    EXPECT_GE(cauldron().points(), 2.0f);
    EXPECT_FALSE(player().isControllable());

    // 1.5 s later the customer gets the potion; it leaves 4.75 s after that: the level is won.
    Seconds(1.5 + 4.8);
    EXPECT_EQ(customer.state(), Client::State_e::Leaving);
    EXPECT_EQ(game().state(), Game::States::Win);
    EXPECT_EQ(KPBehaviour::DATAMANAGER->GetLevel(), 2);
    MenuComplete& complete = *game().menuComplete;
    ASSERT_TRUE(complete.gameObject().activeSelf());
    EXPECT_EQ(complete.tLevel->text(), "Level 1\ncompleted");
    EXPECT_EQ(complete.starsNb(), static_cast<int>(cauldron().points()));

    // Take the income, then close the shop.
    Seconds(1.1);
    const int income = complete.incomes();
    complete.bNothanks->Click();
    EXPECT_EQ(CoinModule::Total(), income);
    ASSERT_TRUE(game().menuShop->gameObject().activeSelf());
    Engine::Ref<Map> played = game().map();
    Frames(1);
    game().menuShop->bBack->Click();
    Frames(2);

    // The next level: a fresh map, a new customer ordering, the player back in control.
    EXPECT_EQ(game().state(), Game::States::Playing);
    EXPECT_FALSE(played);
    ASSERT_TRUE(game().map() && game().map()->clientHandler());
    EXPECT_TRUE(queue().current());
    EXPECT_EQ(queue().clients().size(), 4u);
    EXPECT_TRUE(cauldron().ingredients().empty());
    EXPECT_TRUE(player().isControllable());
    EXPECT_EQ(game().menuGame->levelPlayed(), 2);
    EXPECT_TRUE(game().menuGame->gameObject().activeSelf());
}

// The shop pressed at a moment of the move down to the cauldron or of the countdown: the button
// is gone from the mix press to the mix end, a press that gets through anyway opens nothing, and
// the mix starts, runs and ends as usual.
class ShopDuringTheMixTest : public LevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShopDuringTheMixTest, CannotInterruptTheMix) {
    const double moment = GetParam() * 0.1;
    Load(kAllEffects, LevelObjects(), R"({"ref": "cauldron", "component": "Cauldron"})");
    Frames(2);
    Item& a = *Find("IngredientA")->GetComponent<Item>();
    for (int i = 0; i < 3; ++i) cauldron().AddIngredient(Engine::Ref<Item>(&a));
    MenuGame& menu = *game().menuGame;
    ASSERT_TRUE(menu.bShop->gameObject().activeInHierarchy());
    menu.bMix->gameObject().SetActive(true);
    menu.bMix->Click();
    Seconds(moment);
    EXPECT_FALSE(menu.bShop->gameObject().activeInHierarchy());
    menu.bShop->onClick.Invoke();
    EXPECT_FALSE(game().menuShop->gameObject().activeSelf());

    Seconds(1.6 - moment);
    EXPECT_TRUE(cauldron().start()) << "the countdown ran out and started the mix";
    EXPECT_FALSE(menu.bShop->gameObject().activeInHierarchy());
    Seconds(6.0);
    EXPECT_FALSE(cauldron().start());
    Frames(1);
    EXPECT_TRUE(menu.bShop->gameObject().activeInHierarchy()) << "back once the mix is over";
}

INSTANTIATE_TEST_SUITE_P(EveryTenthOfASecond, ShopDuringTheMixTest, ::testing::Range(0, 16));

}  // namespace
}  // namespace Kappora::Testing
