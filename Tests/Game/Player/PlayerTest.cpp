// The player controller: the pitch clamp, looking by dragging, selection through the screen
// centre, and the moves between looking, stirring and the shop view.
#include "Brewing/Interactable.h"
#include "Engine/Core/Screen.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Button.h"
#include "Game/Customers/ShopFixture.h"
#include "Menus/MenuGame.h"
#include "Menus/MenuTutorial.h"
#include "Player/Character.h"

namespace Kappora::Testing {

// An interactable that counts its selections.
class ProbeInteractable : public Interactable {
    ENGINE_OBJECT(ProbeInteractable, Interactable)
    int selects = 0;
    int unselects = 0;
    void Select() override {
        Interactable::Select();
        ++selects;
    }
    void Unselect() override {
        Interactable::Unselect();
        ++unselects;
    }
};
ENGINE_REGISTER(ProbeInteractable)
void ProbeInteractable::Reflect(Engine::TypeBuilder<ProbeInteractable>&) {}

namespace {

// Two boxes on the selectable layer: A on the view line of the start pose, B off it; C on the
// view line behind A, on layer 0.
const std::string kTargets = R"(
  {"name": "A", "layer": 8, "transform": {"position": [0, 2.58, 3.4]}, "components": [{"type": "BoxCollider"}, {"type": "ProbeInteractable"}]},
  {"name": "B", "layer": 8, "transform": {"position": [20, 0, 0]}, "components": [{"type": "BoxCollider"}, {"type": "ProbeInteractable"}]},
  {"name": "Bare", "layer": 8, "transform": {"position": [-20, 0, 0]}, "components": [{"type": "BoxCollider"}]},
)";

class PlayerTest : public ShopFixture {
protected:
    void Start() {
        Load(kAllEffects, kTargets);
        Frames(1);
    }
    Engine::Transform& rig() { return player().character()->transform(); }
    ProbeInteractable& probe(const char* name) { return *Find(name)->GetComponent<ProbeInteractable>(); }
    Engine::Vector2 centre() { return {624, 1344}; }
};

TEST(PlayerClampAngle, KeepsThePitchWithinEightyDegreesEitherWay) {
    const float cases[][2] = {{0, 0}, {45, 45}, {80, 80}, {100, 80}, {180, 80}, {181, 280}, {270, 280},
                              {300, 300}, {-10, 350}, {-100, 280}, {359, 359}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Player::ClampAngle(c[0], -80, 80), c[1]) << "angle " << c[0];
}

TEST_F(PlayerTest, DraggingTurnsTheViewByATenthOfADegreePerReferencePixel) {
    Start();
    const Engine::Vector3 start = rig().localEulerAngles();
    Drag(centre(), centre() + Engine::Vector2(300, 0), 10);  // the first move only begins the drag
    EXPECT_NEAR(rig().localEulerAngles().y, start.y + 27.0f, 0.01f);
    EXPECT_NEAR(rig().localEulerAngles().x, start.x, 0.01f);

    Drag(centre(), centre() + Engine::Vector2(0, 100), 2);  // dragging up looks up
    EXPECT_NEAR(rig().localEulerAngles().x, start.x - 5.0f, 0.01f);

    Drag(centre(), centre() + Engine::Vector2(0, 2000), 40);  // far up stops at 280
    EXPECT_NEAR(rig().localEulerAngles().x, 280.0f, 0.01f);
    Drag(centre(), centre() + Engine::Vector2(0, -2000), 40);  // far down stops at 80
    EXPECT_NEAR(rig().localEulerAngles().x, 80.0f, 0.01f);

    Drag(centre(), centre() + Engine::Vector2(4000, 0), 2);  // yaw turns freely
    Drag(centre(), centre() + Engine::Vector2(4000, 0), 2);
    EXPECT_NEAR(Engine::Math::DeltaAngle(rig().localEulerAngles().y, start.y + 27.0f + 400.0f), 0.0f, 0.05f);
}

TEST_F(PlayerTest, TheFirstDragRunsTheTutorialStepOnce) {
    Start();
    MenuTutorial& tutorial = *game().tutorial;
    EXPECT_TRUE(tutorial.gameObject().activeSelf());  // level 1
    Drag(centre(), centre() + Engine::Vector2(10, 0), 2);
    EXPECT_FALSE(tutorial.look->activeSelf());
    EXPECT_TRUE(tutorial.potion->activeSelf());
    Seconds(0.5);
    EXPECT_FALSE(tutorial.potion->activeSelf());
    EXPECT_TRUE(tutorial.book->activeSelf());

    tutorial.book->SetActive(false);
    player().Reset();  // a new level does not re-arm it
    Drag(centre(), centre() + Engine::Vector2(10, 0), 2);
    Seconds(1);
    EXPECT_FALSE(tutorial.book->activeSelf());
}

TEST_F(PlayerTest, DragsAreIgnoredWhileBlockedAndAStartUnseenDoesNotTurnTheView) {
    Start();
    const Engine::Vector3 start = rig().localEulerAngles();
    player().isControllable(false);
    Drag(centre(), centre() + Engine::Vector2(300, 0), 5);
    EXPECT_EQ(rig().localEulerAngles(), start);

    // A drag that began while blocked: control returns during it, the view stays.
    input().Inject({Engine::PointerEvent::Kind::Down, centre()});
    Frames(1);
    input().Inject({Engine::PointerEvent::Kind::Move, centre() + Engine::Vector2(10, 0)});
    Frames(1);
    player().isControllable(true);
    for (int i = 2; i < 6; ++i) {
        input().Inject({Engine::PointerEvent::Kind::Move, centre() + Engine::Vector2(10.0f * i, 0)});
        Frames(1);
    }
    input().Inject({Engine::PointerEvent::Kind::Up, centre()});
    Frames(1);
    EXPECT_EQ(rig().localEulerAngles(), start);
}

TEST_F(PlayerTest, SelectionFollowsTheScreenCentreEveryFrameWhateverTheControl) {
    Start();
    Frames(1);
    EXPECT_EQ(player().lastInteraction().get(), &probe("A"));
    EXPECT_EQ(probe("A").selects, 1);
    Frames(5);
    EXPECT_EQ(probe("A").selects, 1);  // the same object stays selected

    player().isControllable(false);
    // From A straight to B: A is deselected before B is selected, in the same frame.
    Find("B")->transform().position(Find("A")->transform().position());
    Find("A")->transform().position({20, 20, 20});
    Frames(1);
    EXPECT_EQ(probe("A").unselects, 1);
    EXPECT_EQ(probe("B").selects, 1);

    // A collider without an interactable counts as nothing selectable.
    Find("Bare")->transform().position(Find("B")->transform().position());
    Find("B")->transform().position({20, 0, 0});
    Frames(1);
    EXPECT_EQ(probe("B").unselects, 1);
    EXPECT_FALSE(player().lastInteraction());

    // Another layer is not hit; nothing within reach deselects.
    Find("Bare")->layer(0);
    Find("A")->transform().position(Engine::Vector3(0, 6, -6) + Engine::Vector3(0, -0.342f, 0.940f) * 31.0f);  // beyond 30 units
    Frames(1);
    EXPECT_EQ(probe("A").selects, 1);
}

TEST_F(PlayerTest, TheSelectionRayFollowsALiveResize) {
    Start();
    Frames(1);
    ASSERT_EQ(player().lastInteraction().get(), &probe("A"));
    // A wider, shorter window: the old centre would now lie on the bottom edge.
    Engine::Screen::Size(1560, 1344);
    Frames(2);
    EXPECT_EQ(player().screenCenter(), Engine::Vector2(780, 672));
    EXPECT_EQ(player().lastInteraction().get(), &probe("A"));
    EXPECT_EQ(probe("A").unselects, 0);
}

TEST_F(PlayerTest, ANewMoveOfTheViewStopsTheOneUnderWay) {
    Start();
    // The shop closed 0.1 s after it opened: the view ends at the start pose, not the shop's.
    player().EnterShopPos(0.25f);
    Seconds(0.1);
    player().ResetCharacterTransform(0);
    Seconds(0.5);
    EXPECT_TRUE(Engine::Math::Approximately(rig().position(), Engine::Vector3(0, 6, -6)));
    EXPECT_NEAR(rig().eulerAngles().x, 20.0f, 0.01f);
    EXPECT_TRUE(player().isControllable());

    // The shop opened while the view returns from stirring: it stays at the shop pose and the
    // return's pending control does not unblock the shop view.
    player().ResetCharacter();
    Seconds(0.2);
    player().EnterShopPos(0.25f);
    Seconds(1);
    EXPECT_TRUE(Engine::Math::Approximately(rig().position(), Engine::Vector3(0, 7.4f, -7)));
    EXPECT_FALSE(player().isControllable());
}

TEST_F(PlayerTest, ResetForgetsTheSelectionWithoutDeselectingIt) {
    Start();
    Frames(1);
    ASSERT_EQ(probe("A").selects, 1);
    player().Reset();
    EXPECT_FALSE(player().lastInteraction());
    EXPECT_EQ(probe("A").unselects, 0);
    Frames(1);
    EXPECT_EQ(probe("A").selects, 2);  // selected afresh
}

TEST_F(PlayerTest, TheMixButtonMovesTheViewDownAndShowsTheCountdownOnArrival) {
    Start();
    MenuGame& menu = *game().menuGame;
    menu.bMix->gameObject().SetActive(true);
    menu.bMix->Click();
    EXPECT_FALSE(menu.bMix->gameObject().activeSelf());
    EXPECT_FALSE(player().controlFps());
    EXPECT_FALSE(player().isControllable());
    Seconds(0.4);
    EXPECT_FALSE(player().isControllable());
    EXPECT_FALSE(menu.counter->activeSelf());
    Seconds(0.2);
    EXPECT_TRUE(player().isControllable());
    EXPECT_TRUE(menu.counter->activeSelf());
    EXPECT_TRUE(Engine::Math::Approximately(rig().position(), Engine::Vector3(0, 12, 0)));
    EXPECT_TRUE(Engine::Math::Approximately(rig().forward(), Engine::Vector3(0, -1, 0)));
    EXPECT_TRUE(Engine::Math::Approximately(player().spoon->position(), Engine::Vector3(0, 4, 0)));

    // Stirring time over: the spoon and the view go back; control after half a second.
    const Engine::Vector3 viewAngles = rig().localEulerAngles();
    Drag(centre(), centre() + Engine::Vector2(300, 0), 4);  // stirring drags do not turn the view
    EXPECT_EQ(rig().localEulerAngles(), viewAngles);
    player().ResetSpoon();
    player().ResetCharacter();
    EXPECT_TRUE(player().controlFps());
    EXPECT_FALSE(player().isControllable());
    Seconds(0.55);
    EXPECT_TRUE(player().isControllable());
    EXPECT_TRUE(Engine::Math::Approximately(rig().position(), Engine::Vector3(0, 6, -6)));
    EXPECT_TRUE(Engine::Math::Approximately(player().spoon->position(), Engine::Vector3(2, 5, 0)));
}

TEST_F(PlayerTest, TheShopViewBlocksControlUntilTheViewIsReturned) {
    Start();
    player().EnterShopPos(0.25f);
    EXPECT_FALSE(player().isControllable());
    Seconds(3);
    EXPECT_FALSE(player().isControllable());
    EXPECT_TRUE(Engine::Math::Approximately(rig().position(), Engine::Vector3(0, 7.4f, -7)));
    EXPECT_NEAR(rig().eulerAngles().x, 14.0f, 0.01f);
    player().ResetCharacterTransform(0);
    EXPECT_FALSE(player().isControllable());
    Frames(2);
    EXPECT_TRUE(player().isControllable());
    EXPECT_TRUE(Engine::Math::Approximately(rig().position(), Engine::Vector3(0, 6, -6)));
    EXPECT_NEAR(rig().eulerAngles().x, 20.0f, 0.01f);

    // Reset is instant and stops a move under way.
    player().ChangeControlToMix();
    Seconds(0.2);
    player().Reset();
    Seconds(1);
    EXPECT_TRUE(player().isControllable());
    EXPECT_TRUE(player().controlFps());
    EXPECT_TRUE(Engine::Math::Approximately(rig().position(), Engine::Vector3(0, 6, -6)));
    EXPECT_FALSE(game().menuGame->counter->activeSelf());
}

}  // namespace
}  // namespace Kappora::Testing
