// Toggles: clicks flip them, their check mark follows, and a group keeps one on.
#include "Engine/UI/Toggle.h"
#include "Engine/UI/ToggleGroup.h"
#include "Tests/Engine/UI/UIFixture.h"

namespace Engine {
namespace {

class Toggles : public Testing::UIFixture {
protected:
    Toggles() { canvas = MakeCanvas(); }
    Toggle* MakeToggle(const std::string& name, Vector2 at, std::vector<bool>* changes) {
        Image* box = Make<Image>(name, *canvas, at, {80, 80});
        // Centred at (40, 40) inside an 80 by 80 box, the check mark covers the box's middle,
        // which is where the tests tap.
        Image* check = Make<Image>(name + "Check", *box, {40, 40}, {60, 60});
        auto* toggle = box->gameObject().AddComponent<Toggle>();
        toggle->graphic(check);
        // The listener keeps the pointer, so the vector has to live as long as the toggle can
        // still change. A null pointer means that nothing is recorded.
        if (changes) toggle->onValueChanged.AddListener([changes](bool on) { changes->push_back(on); });
        return toggle;
    }
    Canvas* canvas;
};

TEST_F(Toggles, AClickFlipsTheToggleAndItsCheckMarkFollows) {
    std::vector<bool> changes;
    Toggle* sound = MakeToggle("Sound", {200, 200}, &changes);
    ASSERT_TRUE(sound->isOn());
    Tap({200, 200});  // the check mark is hit first; the press goes to its toggle
    EXPECT_FALSE(sound->isOn());
    EXPECT_EQ(sound->graphic()->visibility(), 0);
    Tap({200, 200});
    EXPECT_TRUE(sound->isOn());
    EXPECT_EQ(sound->graphic()->visibility(), 1);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    // The silent setter turns the toggle off first, so the next call finds the value it asks for
    // already there. Neither may add to the two changes the taps recorded.
    sound->SetIsOnWithoutNotify(false);
    sound->isOn(false);  // no change, no notification
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(Toggles, AGroupKeepsExactlyOneOnUnlessItAllowsNone) {
    auto* group = canvas->gameObject().AddComponent<ToggleGroup>();
    std::vector<bool> a, b;
    Toggle* first = MakeToggle("First", {200, 200}, &a);
    Toggle* second = MakeToggle("Second", {400, 200}, &b);
    // Both toggles are on when they join, so the order of these two calls decides which one keeps
    // its state.
    first->group(group);
    second->group(group);
    EXPECT_TRUE(first->isOn());
    EXPECT_FALSE(second->isOn()) << "the second one joining on gives way";
    Tap({400, 200});
    EXPECT_TRUE(second->isOn());
    EXPECT_FALSE(first->isOn());
    Tap({400, 200});
    EXPECT_TRUE(second->isOn()) << "the only one on stays on";
    group->allowSwitchOff(true);
    // The same tap that was refused above now switches the last toggle off and leaves the group
    // with none on.
    Tap({400, 200});
    EXPECT_FALSE(group->AnyTogglesOn());
}

}  // namespace
}  // namespace Engine
