/*
 * Covers the stock of ingredients and the places that show or change it: the shelf, the picker
 * card, the shop and coins, along with the effect lists, the effects pool and the book. Amounts
 * are stored in the preferences under "Item" plus the ingredient's name, and using, buying or
 * setting stock goes through the Item. Interface parts are created by the tests and assigned
 * before Setup fills them. Some results are immediate, such as the stored amount, while the
 * counting text and the dimmed look need frames to follow.
 */
#include "Brewing/BIngredient.h"
#include "Brewing/Book.h"
#include "Brewing/MenuShop.h"
#include "BrewingFixture.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Scene/Instantiate.h"

namespace Kappora {
namespace {

class ShelfTest : public Testing::BrewingFixture {};

// A starter without a stored amount reads 5, and the first change writes the result: 5 - 1 = 4.
// Taking three from one stops at 0.
TEST_F(ShelfTest, StarterStockReadsFiveOnlyAfterItsStartUpAndNeverGoesNegative) {
    Item& root = *items[0];
    Item& moss = *items[1];
    EXPECT_EQ(root.GetAmount(), 5);
    EXPECT_EQ(moss.GetAmount(), 0);
    Engine::LogCapture log;
    root.Add(-1);
    // The default of -1 tells an amount that was never written from a stored 0.
    EXPECT_EQ(Engine::Prefs::GetInt("ItemRoot", -1), 4);
    EXPECT_TRUE(log.Contains("item: Root: 5"));
    moss.SetAmount(1);
    moss.Add(-3);
    EXPECT_EQ(Engine::Prefs::GetInt("ItemMoss", -1), 0);

    auto* late = Engine::GameObject::Create("Late")->AddComponent<Item>();
    late->isStarter = true;
    late->data.name = "Late";
    // No frame has run since the item was created, so the starter stock is not there yet although
    // isStarter is set.
    EXPECT_EQ(late->GetAmount(), 0) << "before its start-up";
}

// Duplicates are dropped by pointer, not by Equals: force is listed twice and kept once, while
// twin stays although it is of the same kind. The level 2 effect joins after NextLevel, which
// makes three.
TEST_F(ShelfTest, OrderableEffectsAreUnlockedByLevelAndKeptOncePerAsset) {
    auto force = std::make_shared<Effect>();
    force->lvl = 1;
    auto twin = std::make_shared<Effect>();  // same kind and direction, another asset
    twin->lvl = 1;
    auto later = std::make_shared<Effect>();
    later->lvl = 2;
    ItemsHandler::Instance()->effects = {force, force, twin, later};
    EXPECT_EQ(ItemsHandler::GetEffects(), (std::vector<std::shared_ptr<Effect>>{force, twin}));
    KPBehaviour::DATAMANAGER->NextLevel();
    EXPECT_EQ(ItemsHandler::GetEffects().size(), 3u);
}

// Setup decides whether the add button shows from the stock at that moment. OnAdd moves a unit
// into the cauldron and updates the stock and the button at once; the number on the card counts
// down over the following frames.
TEST_F(ShelfTest, ThePickerCountsDownAndHidesTheAddButtonAtZero) {
    auto* picker = game().menuItemPicker.get();
    auto* amount = Engine::GameObject::Create("Amount")->AddComponent<Engine::Text>();
    auto* add = Engine::GameObject::Create("Add")->AddComponent<Engine::Button>();
    picker->tTotalAmmount = Engine::Ref<Engine::Text>(amount);
    picker->bAdd = Engine::Ref<Engine::Button>(add);
    Item& moss = *items[1];
    picker->Setup(Engine::Ref<Item>(&moss));
    EXPECT_FALSE(add->gameObject().activeSelf()) << "nothing owned";
    moss.SetAmount(1);
    picker->Setup(Engine::Ref<Item>(&moss));
    EXPECT_TRUE(add->gameObject().activeSelf());
    EXPECT_EQ(amount->text(), "1");
    picker->OnAdd();
    EXPECT_EQ(cauldron->ingredients().size(), 1u);
    EXPECT_EQ(moss.GetAmount(), 0);
    EXPECT_FALSE(add->gameObject().activeSelf());
    Frames(30);
    EXPECT_EQ(amount->text(), "0");

    // Looking at another ingredient while the count runs: its own count shows, in the base colour.
    Item& root = *items[0];
    root.SetAmount(4);
    moss.SetAmount(2);
    picker->Setup(Engine::Ref<Item>(&moss));
    const Engine::Color base = amount->color();
    picker->OnAdd();
    // Six frames leave the count for moss still running. Setup for another ingredient must stop
    // it, otherwise it would write moss's number over root's 4 in one of the next 90 frames or
    // leave its colour behind.
    Frames(6);
    picker->Setup(Engine::Ref<Item>(&root));
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        ASSERT_EQ(amount->text(), "4") << "frame " << i;
    }
    EXPECT_EQ(amount->color(), base);
}

TEST_F(ShelfTest, TheCardShowsTheIngredientsEffectsAndSaysWhenNoneIsLeft) {
    auto* picker = game().menuItemPicker.get();
    auto* add = Engine::GameObject::Create("Add")->AddComponent<Engine::Button>();
    auto* out = Engine::GameObject::Create("OutOfStock");
    picker->bAdd = Engine::Ref<Engine::Button>(add);
    picker->outOfStock = Engine::Ref<Engine::GameObject>(out);
    std::vector<Engine::Image*> slots;
    for (int i = 0; i < 3; ++i) {
        slots.push_back(Engine::GameObject::Create("Effect" + std::to_string(i))->AddComponent<Engine::Image>());
        picker->iEffects.emplace_back(slots.back());
    }
    // Each effect gets a sprite of its own, so comparing sprites shows which effect landed in
    // which slot.
    const auto effect = [] {
        auto e = std::make_shared<Effect>();
        e->sprite = Engine::Sprite::Create(nullptr);
        return e;
    };
    Item& moss = *items[1];
    Item& root = *items[0];
    moss.data.effects = {effect(), effect()};
    root.data.effects = {effect(), effect(), effect(), effect()};

    moss.SetAmount(1);
    picker->Setup(Engine::Ref<Item>(&moss));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(slots[i]->gameObject().activeSelf()) << i;
        EXPECT_EQ(slots[i]->sprite(), moss.data.effects[i]->sprite) << i;
    }
    EXPECT_FALSE(slots[2]->gameObject().activeSelf()) << "an unused slot is hidden";
    EXPECT_TRUE(add->gameObject().activeSelf());
    EXPECT_FALSE(out->activeSelf());
    picker->OnAdd();
    EXPECT_FALSE(add->gameObject().activeSelf());
    EXPECT_TRUE(out->activeSelf()) << "the last one used";

    // The capture has to exist before Setup, which writes the message. The first three effects are
    // still shown in order and the fourth is left out.
    Engine::LogCapture log;
    picker->Setup(Engine::Ref<Item>(&root));
    EXPECT_TRUE(log.Contains("Root has 4 effects but the card has 3 slots")) << "more effects than slots is reported";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(slots[i]->sprite(), root.data.effects[i]->sprite) << i;
    EXPECT_FALSE(out->activeSelf()) << "five in stock";
}

TEST_F(ShelfTest, AnIngredientOutOfStockLooksDimmedOnTheShelfUntilRestocked) {
    Item& moss = *items[1];  // none owned
    Item& root = *items[0];  // five owned
    // Hangs a coloured mesh under the ingredient. Dimming acts on the renderers below the item, so
    // the piece is attached before the stock is set and a frame is run.
    const auto leaf = [](Item& item) {
        auto* piece = Engine::GameObject::Create("Leaf", &item.transform());
        piece->AddComponent<Engine::MeshFilter>();
        auto* renderer = piece->AddComponent<Engine::MeshRenderer>();
        renderer->materials({Engine::Material::Create({0.2f, 0.9f, 0.3f, 1})});
        return renderer;
    };
    Engine::MeshRenderer* mossLeaf = leaf(moss);
    Engine::MeshRenderer* rootLeaf = leaf(root);
    const auto original = mossLeaf->material();
    moss.SetAmount(0);
    Frames(1);
    ASSERT_TRUE(moss.dimmed());
    EXPECT_FALSE(root.dimmed());
    const Engine::Color grey = mossLeaf->material()->color();
    // The original channels add up to 1.4, so the dimmed ones must stay under 0.84. Green and red
    // were 0.7 apart and must end up less than 0.35 apart, which tells greying from mere
    // darkening.
    EXPECT_LT(grey.r + grey.g + grey.b, 0.6f * (0.2f + 0.9f + 0.3f)) << "darker";
    EXPECT_LT(std::abs(grey.g - grey.r), 0.5f * 0.7f) << "and greyer";
    EXPECT_EQ(rootLeaf->material()->color(), (Engine::Color{0.2f, 0.9f, 0.3f, 1}));

    moss.Add(2);
    Frames(1);
    EXPECT_FALSE(moss.dimmed());
    // Compares the material itself, not its colour: restocking must return the very object it had
    // before, not a brightened copy.
    EXPECT_EQ(mossLeaf->material(), original) << "its own material back";
    root.SetAmount(0);
    Frames(1);
    EXPECT_TRUE(root.dimmed());
    EXPECT_NE(rootLeaf->material()->color(), (Engine::Color{0.2f, 0.9f, 0.3f, 1}));
}

// With 99 coins a Common ingredient at 100 is refused, and neither coins nor stock change. One
// more coin makes it exactly affordable: the total drops to 0 and the starter stock of 5, not yet
// stored, becomes 6.
TEST_F(ShelfTest, TheShopSellsAtTheRarityPriceAndRefusesWithoutCoins) {
    game().state(Game::States::Win);
    auto* product = Engine::GameObject::Create("Product")->AddComponent<BIngredient>();
    product->Setup(Engine::Ref<Item>(items[0]));  // a Common starter never bought
    CoinModule::AddCoins(99);
    product->OnBuy();
    EXPECT_EQ(CoinModule::Total(), 99);
    EXPECT_EQ(items[0]->GetAmount(), 5);
    CoinModule::AddCoins(1);
    product->OnBuy();
    EXPECT_EQ(CoinModule::Total(), 0);
    EXPECT_EQ(Engine::Prefs::GetInt("ItemRoot", -1), 6);
}

// The refused case comes first, so a reward paid by mistake would show as a total other than 0.
TEST_F(ShelfTest, ARewardedAdvertisementGivesThreeThousandCoinsOnlyWhenEarned) {
    game().state(Game::States::Win);
    MenuShop::OnRewarded(false);
    EXPECT_EQ(CoinModule::Total(), 0);
    MenuShop::OnRewarded(true);
    EXPECT_EQ(CoinModule::Total(), 3000);
}

// Names match with their case. A second pool removes itself within a frame, and the last lookup
// shows that the first still answers: the second has no templates, so the explosion would not be
// found through it.
TEST_F(ShelfTest, TheEffectsPoolFindsTemplatesByExactName) {
    EXPECT_EQ(FxHandler::Get("WaterSplash")->name(), "WaterSplash");
    EXPECT_FALSE(FxHandler::Get("watersplash"));
    auto* second = Engine::GameObject::Create("Pool2")->AddComponent<FxHandler>();
    Engine::Ref<FxHandler> secondRef(second);
    Frames(1);
    EXPECT_FALSE(secondRef) << "the first pool stays registered";
    EXPECT_TRUE(FxHandler::Get("FX_Explosion"));
}

TEST_F(ShelfTest, TheBookTurnsItsLeavesAndStopsAtTheEnds) {
    Engine::GameObject* object = Engine::GameObject::Create("Book");
    // Inactive until its pages are filled, so that start-up finds three leaves.
    object->SetActive(false);
    auto* book = object->AddComponent<Book>();
    for (int i = 0; i < 3; ++i) book->pages.push_back(Engine::Ref<Engine::Transform>(&Engine::GameObject::Create("Leaf", &object->transform())->transform()));
    object->SetActive(true);
    Frames(1);
    book->OnPrev();
    EXPECT_EQ(book->current(), 0);
    book->OnNext();
    // Half a second lets the turn finish before the angles are read.
    Frames(30);
    const auto z = [&](int leaf) { return book->pages[leaf]->localEulerAngles().z; };
    // Resting angles with leaf 1 open: the turned leaf lies at 0, the current one at 358, which is
    // two degrees short of a full circle, and the one still to come at 195.
    EXPECT_NEAR(z(0), 0, 1e-2f);
    EXPECT_NEAR(z(1), 358, 1e-2f);
    EXPECT_NEAR(z(2), 195, 1e-2f);
    // From leaf 1 the first call reaches leaf 2, the last, and the second changes nothing.
    book->OnNext();
    book->OnNext();
    EXPECT_EQ(book->current(), 2);
}

}  // namespace
}  // namespace Kappora
