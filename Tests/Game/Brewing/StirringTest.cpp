/*
 * Drives the cauldron's stirring with injected pointer events, and checks the countdown that
 * starts a mix and the coin label's punch animation. Each event goes through the pointer service
 * and the pan gesture to the cauldron's MixControl, with a frame run after it. A mix needs its
 * ingredients dropped before it is started, so the tests fill the cauldron first. The coin test
 * stands apart: it builds its own small scene and changes the total through CoinModule.
 */
#include "BrewingFixture.h"
#include "Engine/Input/PanGesture.h"
#include "Engine/Input/PointerInput.h"
#include "Framework/CoinAnimated.h"
#include "Framework/Counter.h"

namespace Kappora {
namespace {

class StirringTest : public Testing::BrewingFixture {
protected:
    // Repeats the fixture's items when count exceeds their number: with two items, three drops
    // take 0, 1, 0. The modulo needs at least one item.
    void Drop(int count) {
        for (int i = 0; i < count; ++i) cauldron->AddIngredient(Engine::Ref<Item>(items[i % items.size()]));
    }
    // The frame after each injection keeps a press, move and lift in separate frames.
    void Press(Engine::PointerEvent::Kind kind, Engine::Vector2 at) {
        Engine::PointerEvent event;
        event.kind = kind;
        event.position = at;
        Engine::Runtime::Current().Service<Engine::PointerInput>().Inject(event);
        Frames(1);
    }
};

TEST_F(StirringTest, CirclingTheCentreStirsAndLiftingTheFingerStops) {
    auto* pan = Engine::GameObject::Create("Pan")->AddComponent<Engine::PanGesture>();
    // Forwards every update, mix or no mix, so ignoring early strokes is left to the cauldron.
    pan->stateUpdated.AddListener([this](Engine::PanGesture& p) { cauldron->MixControl(p); });
    const Engine::Vector2 o = KPBehaviour::PLAYER->screenCenter();

    Press(Engine::PointerEvent::Kind::Down, o + Engine::Vector2{100, 0});
    Press(Engine::PointerEvent::Kind::Move, o + Engine::Vector2{101, 0});
    EXPECT_FLOAT_EQ(cauldron->percent(), 0) << "no mix running: ignored";

    Drop(3);
    cauldron->StartMixing();
    Press(Engine::PointerEvent::Kind::Move, o + Engine::Vector2{100, 0});  // drag goes on, sample point set
    Press(Engine::PointerEvent::Kind::Up, o + Engine::Vector2{100, 0});
    Press(Engine::PointerEvent::Kind::Down, o + Engine::Vector2{100, 0});
    Press(Engine::PointerEvent::Kind::Move, o + Engine::Vector2{101, 0});  // Began: the stroke starts here
    Frames(3);                                                             // let CHECK_TIME pass
    // From (101, 0) to (0, 101) the radius stays the same, so only the angle changes, by 90
    // degrees, and percent reaches 0.5.
    Press(Engine::PointerEvent::Kind::Move, o + Engine::Vector2{0, 101});  // a quarter turn counter-clockwise
    EXPECT_NEAR(cauldron->percent(), 0.5f, 1e-3f);
    Press(Engine::PointerEvent::Kind::Move, o + Engine::Vector2{0, 102});  // sooner than CHECK_TIME: ignored
    EXPECT_NEAR(cauldron->percent(), 0.5f, 1e-3f);
    Press(Engine::PointerEvent::Kind::Up, o + Engine::Vector2{0, 102});
    EXPECT_EQ(cauldron->percent(), 0);
}

TEST_F(StirringTest, TheCountdownsEndStartsTheMix) {
    auto* counter = Engine::GameObject::Create("Counter")->AddComponent<Counter>();
    Drop(3);
    counter->StartMix();
    // No frame runs in between, so StartMix must have set the flag by the time it returns.
    EXPECT_TRUE(cauldron->start());
}

TEST_F(StirringTest, AnAnimatedLabelRestartsItsPunchFromTheBaseScaleOnANewChange) {
    // The component's refs resolve through the "id" values, while the lookups below go by object
    // name.
    runtime.AdoptAll(Engine::SceneFile::ParseScene("label.scene.json", R"({"objects": [
      {"name": "Label", "components": [{"type": "CoinAnimated", "fields": {"_scaler": {"ref": "scaler"}, "_tCoin": {"ref": "text"}}}],
       "children": [{"name": "Scaler", "id": "scaler", "children": [{"name": "Text", "id": "text", "components": [{"type": "Text"}]}]}]}]})"));
    Engine::GameObject* label = Find("Label");
    Engine::Transform& scaler = *label->transform().Find("Scaler");
    auto* text = label->transform().Find("Scaler/Text")->gameObject().GetComponent<Engine::Text>();
    game().state(Game::States::Win);
    // The text is checked with no frame in between, so the call itself must put the previous total
    // on the label.
    CoinModule::AddCoins(100);
    EXPECT_EQ(text->text(), "0") << "the old total first";
    Frames(4);
    EXPECT_GT(scaler.localScale().x, 1.0f);
    CoinModule::AddCoins(50);
    EXPECT_EQ(text->text(), "100") << "the newer previous total";
    EXPECT_LT(scaler.localScale().x, 1.05f) << "restarted from the base scale";
    Frames(20);
    EXPECT_EQ(text->text(), "150");
    // A punch restarted from an already enlarged scale would settle above 1.
    EXPECT_NEAR(scaler.localScale().x, 1.0f, 1e-4f);
    CoinModule::AddCoins(-20);
    Frames(4);
    EXPECT_LT(scaler.localScale().x, 1.0f) << "a loss shrinks the label";
}

}  // namespace
}  // namespace Kappora
